#pragma once
// Texts by language key, with the caller's English text as the default, and the error log.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

namespace lv {

// The text under key in section "Language Pack" of "\Lang\" + languageFile, without
// leading blanks and at most 499 characters; the default when the file, the section or
// the key is missing; the empty text after a failure, which is logged.
QString SetCaptionfromINI(const QString& key, const QString& defaultText);
// Appends one record to "\errorlog.txt"; never fails towards its caller.
void WriteErrorLog(const QString& message);

// A time format without its time-zone parts: the log's time is the user's long time
// format less the zone ("HH:mm:ss t" gives "HH:mm:ss").
QString timeFormatWithoutZone(const QString& format);

// The profile-string reader the lookup calls (GetPrivateProfileStringA's shape). Tests put
// their own in to reach the lookup's failure path; an empty one restores the platform's.
using ProfileStringReader =
    std::function<uint32_t(const std::string& section, const std::string& key,
                           const std::string& defaultText, char* buffer, uint32_t size,
                           const std::string& fileName)>;
void setProfileStringReader(ProfileStringReader reader);

}  // namespace lv
