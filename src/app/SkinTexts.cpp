#include "app/SkinTexts.h"

#include "platform/Failure.h"

#include <cmath>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lv {

namespace {

// Drops the zeros at the end of a digit string that has a decimal point, and the point
// itself when nothing is left behind it.
std::string trimFraction(std::string s) {
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

QString regionalSingleText(float value, const QString& decimalPoint) {
    if (value == 0.0f) return QStringLiteral("0");
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");

    const double v = static_cast<double>(value);
    // Seven significant digits decide the exponent, so that a value that rounds up to the
    // next power of ten is written in that power's form. std::to_chars ignores the C
    // locale, which the application sets from the user's, and allocates nothing: the
    // monitor writes this a hundred times a second.
    char buffer[64];
    const std::string sci(buffer, std::to_chars(buffer, buffer + sizeof buffer, v,
                                                std::chars_format::scientific, 6).ptr);
    const size_t ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);

    std::string out;
    if (exponent < -4 || exponent >= 7) {
        std::string mantissa = trimFraction(sci.substr(0, ePos));
        char expText[16];
        std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out = mantissa + expText;
    } else {
        const int decimals = 6 - exponent;  // seven significant digits in all
        out = trimFraction(std::string(
            buffer, std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr));
    }
    QString text = QString::fromLatin1(out.c_str());
    text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

double leadingNumber(const QString& text) {
    // Blanks, tabs and line feeds do not count, wherever they stand.
    std::string s;
    s.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        s += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    }
    size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') number += '-';
        ++i;
    }
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        number += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            number += s[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    // An exponent counts only when digits follow its letter (and sign).
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits) number += exp;
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small a magnitude reads as 0; too large a one cannot be held.
        if (number.find("e-") != std::string::npos) return 0.0;
        throw RuntimeFailure(failure::Overflow, "Overflow");
    }
    return value;
}

int pixelsFromText(const QString& text, const QString& what) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Below one pixel a window would be there but could not be seen or used.
    if (!ok || !std::isfinite(v) || v < 1 || v > 100000)
        throw RuntimeFailure(failure::TypeMismatch,
                             QStringLiteral("%1 is not a size in pixels: \"%2\"").arg(what, text).toStdString());
    return static_cast<int>(std::lround(v));
}

QString labelOfCaption(const QString& caption) {
    const qsizetype at = caption.lastIndexOf(QStringLiteral(" ("));
    return at < 0 ? caption : caption.left(at);
}

}  // namespace lv
