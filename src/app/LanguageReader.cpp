#include "app/LanguageReader.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>

#include <exception>
#include <new>
#include <vector>

#include "app/Globals.h"
#include "platform/Failure.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Services.h"

namespace lv {

namespace {

ProfileStringReader& profileReader() {
    static ProfileStringReader reader;
    return reader;
}

QString appFolder() {
    if (!sys().process) throw RuntimeFailure(failure::ObjectRequired, "Object required");
    return sys().process->AppPath();
}

// One item of a log record, in double quotes; a quote inside is doubled so that the
// record still splits into its three items.
QByteArray logItem(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

constexpr uint32_t kBufferSize = 500;

}  // namespace

void setProfileStringReader(ProfileStringReader reader) { profileReader() = std::move(reader); }

QString SetCaptionfromINI(const QString& key, const QString& defaultText) {
    try {
        const QString path = joinPath(appFolder(), QStringLiteral("\\Lang\\") + languageFile);
        std::vector<char> buffer(kBufferSize, ' ');
        const std::string section = "Language Pack";
        const std::string k = key.toStdString();
        const std::string d = defaultText.toStdString();
        const std::string file = QFile::encodeName(path).toStdString();
        if (profileReader())
            profileReader()(section, k, d, buffer.data(), kBufferSize, file);
        else
            GetPrivateProfileStringA(section, k, d, buffer.data(), kBufferSize, file);

        // Trim the whole buffer: the blanks behind the NUL and the text's leading blanks go.
        size_t first = 0;
        size_t last = buffer.size();
        while (first < last && buffer[first] == ' ') ++first;
        while (last > first && buffer[last - 1] == ' ') --last;
        // What remains ends with the NUL; a buffer of blanks only has nothing to drop.
        if (last == first)
            throw RuntimeFailure(failure::InvalidProcedureCall, "Invalid procedure call or argument");
        --last;
        return QString::fromUtf8(buffer.data() + first, static_cast<qsizetype>(last - first));
    } catch (const RuntimeFailure& e) {
        WriteErrorLog(QStringLiteral("Error Description: ") + QString::fromStdString(e.description()) +
                      QStringLiteral(", Error Number: ") + QString::number(e.number()) +
                      QStringLiteral(", Method: SetCaptionfromINI"));
    } catch (const std::bad_alloc&) {
        WriteErrorLog(QStringLiteral(
            "Error Description: Out of memory, Error Number: 7, Method: SetCaptionfromINI"));
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("Error Description: ") + QString::fromUtf8(e.what()) +
                      QStringLiteral(", Error Number: 51, Method: SetCaptionfromINI"));
    }
    return QString();
}

QString timeFormatWithoutZone(const QString& format) {
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // A quoted literal, copied whole; '' inside it is a quote.
            qsizetype j = i + 1;
            while (j < format.size()) {
                if (format[j] == QLatin1Char('\'')) {
                    if (j + 1 < format.size() && format[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out += format.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('t')) {
            // The zone, with the brackets around it and the blanks that part it from the rest.
            while (i < format.size() && format[i] == QLatin1Char('t')) ++i;
            const QChar open = out.isEmpty() ? QChar() : out.back();
            const QChar close = i < format.size() ? format[i] : QChar();
            if ((open == QLatin1Char('(') && close == QLatin1Char(')')) ||
                (open == QLatin1Char('[') && close == QLatin1Char(']'))) {
                out.chop(1);
                ++i;
            }
            while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
            if (out.isEmpty())
                while (i < format.size() && format[i].isSpace()) ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void WriteErrorLog(const QString& message) {
    dropFailures([&] {
        const QString path = joinPath(appFolder(), QStringLiteral("\\errorlog.txt"));
        const QLocale locale = QLocale::system();
        const QString date =
            QStringLiteral("Date: ") + locale.toString(QDate::currentDate(), QLocale::ShortFormat);
        const QString time = QStringLiteral("Time: ") +
                             locale.toString(QTime::currentTime(), timeFormatWithoutZone(
                                                                       locale.timeFormat(QLocale::LongFormat)));
        // The record begins with a line break inside its first item, so each record shows
        // as a line holding a lone double quote and a line holding the rest.
        QByteArray record = logItem(QStringLiteral("\r\n") + date);
        record += ',';
        record += logItem(time);
        record += ',';
        record += logItem(message);
        record += "\r\n";
        appendToFile(path, record);
    });
}

}  // namespace lv
