// Placeholder definitions, replaced by the configuration file and the text lookup.
#include "app/Config.h"
#include "app/LanguageReader.h"
#include "app/MainForm.h"

namespace lv {
QString SetCaptionfromINI(const QString&, const QString& defaultText) { return defaultText; }
void WriteErrorLog(const QString&) {}
QString configPath() { return {}; }
void readConfigurationFile() {}
void writeConfigurationFile(const ConfigValues&) {}
QByteArray configTextLine(const QString& t) { return t.toUtf8(); }
QByteArray configNumberLine(int16_t v) { return QByteArray::number(v); }
bool MainForm::LoadConfigurations() { return true; }
QString MainForm::GetDesktopFolder() { return {}; }
}  // namespace lv
