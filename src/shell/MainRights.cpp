// The main window's menu rights and the registration of the login user in a new back end.

#include "shell/Main.h"

namespace korvane {

void Main::ApplyMenuRights() {}

void Main::RegisterCurrentUserInBackEnd() {}

} // namespace korvane
