#pragma once
// Where the test command (tools/build.sh test) runs a test on a server. It runs every test on
// back-end files first, then twice on a throwaway PostgreSQL cluster, with KORVANE_TEST_PG_ADMIN
// naming it both times:
//   1. the tests whose name holds "Server", their back ends still files: such a test makes its
//      own database on the server (TempServerDatabase) and skips without a test server;
//   2. the modules of tools/server-test-modules.txt with every back end of TempBackend on the
//      server (KORVANE_TEST_SERVER_BACKENDS=1), but not the tests whose name holds "Server" or
//      "OnAFileBackEnd".
// A test that takes the back end its run gives and checks what only a server does asks
// CurrentBackEndOnServer(), to skip on a file or to check each engine its own way: pass 2 alone
// runs it on a server, so its name (suite, test and parameter, as CTest names it) holds neither
// word and its module is listed.
// Both checks below fail a test that the test command would never run where it checks.

namespace korvane::test {

// True when the current back end is on a server. On a file, fails the current test when the test
// command never runs it with its back ends on a server (pass 2 above).
bool CurrentBackEndOnServer();

// Called where a test finds no test server named: fails the current test when neither pass on
// the server runs it.
void ExpectAPassOnTheTestServer();

} // namespace korvane::test
