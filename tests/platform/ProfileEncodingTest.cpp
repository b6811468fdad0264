// Language files come in UTF-8 and in the Windows-1252 code page; both read as UTF-8 text.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "platform/Profile.h"

using namespace lv;

namespace {

struct Encoded {
    const char* what;
    QByteArray file;
    const char* expected;  // UTF-8
};

class ProfileEncodings : public ::testing::TestWithParam<Encoded> {};

TEST_P(ProfileEncodings, ReadAsUtf8Text) {
    const Encoded& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("Deutsch.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
    }
    char buf[100];
    GetPrivateProfileStringA("Language Pack", "032", "Volume", buf, sizeof buf,
                             QFile::encodeName(path).toStdString());
    EXPECT_STREQ(buf, c.expected);
}

const Encoded kEncodings[] = {
    {"Windows1252", "[Language Pack]\r\n032=Lautst\xE4rke\r\n", "Lautst\xC3\xA4rke"},
    {"Windows1252Specials", "[Language Pack]\r\n032=\x80 \x84\x93\x94 \x9F \xFF\r\n",
     "\xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D \xC5\xB8 \xC3\xBF"},
    // One byte that is not UTF-8 anywhere in the file decides for the whole file.
    {"Windows1252ElsewhereInTheFile", "[Language Pack]\r\n031=Gr\xF6\xDF" "e\r\n032=Lautst\xE4rke\r\n",
     "Lautst\xC3\xA4rke"},
    {"Utf8", "[Language Pack]\r\n032=Lautst\xC3\xA4rke\r\n", "Lautst\xC3\xA4rke"},
    {"Utf8WithByteOrderMark", "\xEF\xBB\xBF[Language Pack]\r\n032=\xE2\x82\xAC\r\n", "\xE2\x82\xAC"},
    {"Ascii", "[Language Pack]\r\n032=Volume level\r\n", "Volume level"},
};

INSTANTIATE_TEST_SUITE_P(Profile, ProfileEncodings, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
