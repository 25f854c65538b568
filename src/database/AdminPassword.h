#pragma once
// The admin password of a back end: one value for everyone who shares the file, kept in the
// preferences setting "zuv". "" means no admin password is set. New values are stored as a salted
// PBKDF2 hash in a self-describing text:
//
//     pbkdf2-sha256$<iterations>$<salt hex>$<key hex>
//
// Back ends written by older releases hold a reversible scrambling instead: the password's
// Windows-1252 codes XOR-ed with a key and written as upper-case hex pairs. That form is still
// accepted once at login and then replaced by a hash. The scrambling key is itself a preference
// (`PwdLegacyKey`, "zuv" when unset); nothing else needs it.
//
// Passwords are never logged or shown.

#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// The preference that holds the admin password.
inline constexpr char kAdminPasswordSetting[] = "zuv";
// The preference that holds the key of the old reversible form, and its value when unset.
inline constexpr char kLegacyKeySetting[] = "PwdLegacyKey";
inline constexpr char kDefaultLegacyKey[] = "zuv";
// Rounds of PBKDF2 for a new hash; verifying uses the count stored with the hash.
inline constexpr int kPasswordIterations = 120000;

// The old reversible form. Characters are taken by their Windows-1252 code; a character the code
// page cannot hold counts as "?".
// decode false: XorWithKey then ToHexPairs; decode true: FromHexPairs then XorWithKey.
QString CryptPassword(const QString& text, const QString& key, bool decode);
// Replaces each character by the one whose code is its code XOR the code of the key character at
// the same position, the key repeating. An empty key leaves the text unchanged.
void XorWithKey(const QString& key, QString& text);
// Replaces the text by two upper-case hex digits per character.
void ToHexPairs(QString& text);
// Reads the text in pieces of two (a last single character is a piece of its own), each as hex
// as far as it has hex digits from its start (none reads 0), into one character per piece.
void FromHexPairs(QString& text);

// A new salted hash of `password` in the stored form above.
QString HashPassword(const QString& password);
// True when `stored` is a hash in the stored form (anything else non-empty is the old form).
bool IsPasswordHash(const QString& stored);
// True when `password` matches the stored hash; false for a malformed hash.
bool VerifyPasswordHash(const QString& password, const QString& stored);

// The key of the old form: the preference `PwdLegacyKey`, or "zuv".
QString LegacyPasswordKey();

// True when `typed` is the admin password. No admin password set matches nothing. A match
// against the old form rewrites the setting as a hash at once; a mismatch changes nothing.
// `err` reports a back-end failure (the answer is then false).
bool VerifyAdminPassword(const QString& typed, DbError* err = nullptr);
// True when an admin password is set.
bool HasAdminPassword(DbError* err = nullptr);
// Stores the admin password as a hash, or "" for an empty password (no admin password).
bool SetAdminPassword(const QString& password, DbError* err = nullptr);

} // namespace korvane
