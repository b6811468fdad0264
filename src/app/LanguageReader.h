#pragma once
// Texts by language key, with the caller's English text as the default, and the error log.
#include <QString>

namespace lv {

// The text under key in section "Language Pack" of "\Lang\" + languageFile, without
// leading blanks and at most 499 characters; the default when the file, the section or
// the key is missing; the empty text after a failure, which is logged.
QString SetCaptionfromINI(const QString& key, const QString& defaultText);
// Appends one record to "\errorlog.txt"; never fails towards its caller.
void WriteErrorLog(const QString& message);

}  // namespace lv
