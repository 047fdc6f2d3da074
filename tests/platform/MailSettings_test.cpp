#include "platform/MailSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace kestrix::platform {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(MailSettingsTest, WhatIsKeptIsReadAgain) {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kestrix.ini"));
    MailSettings settings;
    settings.server = {"mail.example.org", 2525, MailSecurity::Tls, "mé@example.org", "/etc/own.pem"};
    settings.from = "me@example.org";
    {
        UserDefaults defaults(path);
        keepMailSettings(defaults, settings);
    }
    const MailSettings read = readMailSettings(UserDefaults(path));
    EXPECT_EQ(read.server.host, "mail.example.org");
    EXPECT_EQ(read.server.port, 2525);
    EXPECT_EQ(read.server.security, MailSecurity::Tls);
    EXPECT_EQ(read.server.user, "mé@example.org");
    EXPECT_EQ(read.server.caFile, "/etc/own.pem");
    EXPECT_EQ(read.from, "me@example.org");
}

TEST(MailSettingsTest, WithoutAnyThereIsNoServerAndStartTls) {
    const QTemporaryDir folder;
    const MailSettings read = readMailSettings(UserDefaults(folder.filePath(QStringLiteral("none.ini"))));
    EXPECT_EQ(read.server.host, "");
    EXPECT_EQ(read.server.port, 0);
    EXPECT_EQ(read.server.security, MailSecurity::StartTls);
}

TEST(MailSettingsTest, APortThatIsNoneIsTheUsualOne) {
    const QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("kestrix.ini")));
    for (const int port : {-1, 65536, 0}) {
        defaults.setInteger(QStringLiteral("mailPort"), port);
        EXPECT_EQ(readMailSettings(defaults).server.port, 0) << port;
    }
}

TEST(MailAddress, OrdinaryOnesAreFine) {
    for (const char* address : {"you@example.org", "a.b+c@x-y.example.org", "root@localhost",
                                "o'neil_1@example.org", "-@example.org"})
        EXPECT_EQ(mailAddressProblem(address), "") << address;
}

TEST(MailAddress, NoneIsAskedFor) {
    EXPECT_EQ(mailAddressProblem(""), "type the recipient's address");
    EXPECT_EQ(mailAddressProblem("-"), "type the recipient's address");
    EXPECT_EQ(mailAddressProblem("", "sender"), "type the sender's address");
}

TEST(MailAddress, WhatIsWrongIsSaidInOneLine) {
    for (const char* wrong :
         {"you", "@example.org", "you@", "you@.org", "you@example..org", "you@-x.org", "you@x.org ",
          "you@a@b", "you@[1.2.3.4]", "you@exämple.org", "you@example.org\r\nBcc: x@y"})
        EXPECT_EQ(mailAddressProblem(wrong), "the recipient's address does not look like name@example.org")
            << wrong;
    EXPECT_EQ(mailAddressProblem("<you@example.org>"),
              "the recipient's address has a character that no address has: <");
    EXPECT_EQ(mailAddressProblem("a,b@example.org"),
              "the recipient's address has a character that no address has: ,");
    for (const char* wrong : {" you@example.org", "yöu@example.org", "a\nb@example.org", "a\x7f@example.org"})
        EXPECT_EQ(mailAddressProblem(wrong),
                  "the recipient's address has a blank, or a letter that no address has")
            << wrong;
    EXPECT_EQ(mailAddressProblem(std::string(65, 'x') + "@example.org"),
              "the recipient's address is longer than any address");
}

TEST(MailServerText, NamesAndAddressesWithAndWithoutAPort) {
    struct Row {
        const char* text;
        const char* host;
        int port;
    };
    for (const Row& row : {Row{"mail.example.org", "mail.example.org", 0}, Row{" mail:25 ", "mail", 25},
                           Row{"127.0.0.1:65535", "127.0.0.1", 65535}, Row{"[::1]:25", "::1", 25},
                           Row{"[fe80::1]", "fe80::1", 0}, Row{"::1", "::1", 0}}) {
        MailServer server;
        server.port = 99;
        EXPECT_EQ(readHostAndPort(row.text, server), "") << row.text;
        EXPECT_EQ(server.host, row.host) << row.text;
        EXPECT_EQ(server.port, row.port) << row.text;
    }
}

TEST(MailServerText, WhatIsNoneIsSaidAndChangesNothing) {
    for (const char* wrong :
         {"",          " ",        ":25",         "mail:",  "mail:0",    "mail:65536", "mail:-1",
          "mail:25x",  "mail: 25", "a b",         "mail/x", "[::1",      "[::1]25",    "[mail]:25",
          "300.1.1.1", "1.2.3",    "exämple.org", "a..b",   "mail\r\nx", "user@mail"}) {
        MailServer server;
        server.host = "before";
        server.port = 7;
        const std::string problem = readHostAndPort(wrong, server);
        EXPECT_NE(problem, "") << wrong;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        EXPECT_EQ(server.host, "before") << wrong;
        EXPECT_EQ(server.port, 7) << wrong;
    }
    MailServer server;
    EXPECT_EQ(readHostAndPort("mail:65536", server),
              "\"65536\" is no port: a port is a number from 1 to 65535");
    EXPECT_EQ(readHostAndPort("", server), "type the mail server's name");
}

TEST(MailUri, SaysServerUserAndEncryption) {
    MailServer server;
    EXPECT_EQ(readMailUri("smtp://me%40example.org@mail.example.org:2525", server), "");
    EXPECT_EQ(server.user, "me@example.org");
    EXPECT_EQ(server.host, "mail.example.org");
    EXPECT_EQ(server.port, 2525);
    EXPECT_EQ(server.security, MailSecurity::StartTls);
    EXPECT_EQ(readMailUri("SMTPS://[::1]/", server), "");
    EXPECT_EQ(server.user, "");
    EXPECT_EQ(hostAndPort(server), "[::1]:465");
    EXPECT_EQ(server.security, MailSecurity::Tls);
    EXPECT_EQ(readMailUri("smtp://me@example.org@mail.example.org", server), "");
    EXPECT_EQ(server.user, "me@example.org");
}

TEST(MailUri, APasswordInItIsRefusedAndNotRepeated) {
    MailServer server;
    const std::string problem = readMailUri("smtp://me:secret@mail.example.org", server);
    EXPECT_THAT(problem, HasSubstr("a password does not belong into"));
    EXPECT_THAT(problem, Not(HasSubstr("secret")));
    EXPECT_EQ(server.host, "");
}

TEST(MailUri, WhatIsNoneIsSaid) {
    for (const char* wrong : {"", "mail.example.org", "http://mail", "smtp:mail", "smtp://", "smtp://me@",
                              "smtp://mail/x", "smtp://mail?x", "smtp://a%2@mail", "smtp://a%zz@mail",
                              "smtp://a%0d%0ab@mail", "smtp://a%00@mail", "smtp://mail:0"}) {
        MailServer server;
        EXPECT_NE(readMailUri(wrong, server), "") << wrong;
        EXPECT_EQ(server.host, "") << wrong;
    }
}

TEST(MailServerCheck, SaysWhatIsWrong) {
    MailServer server;
    EXPECT_EQ(mailServerProblem(server), "type the mail server's name");
    server.host = "mail.example.org";
    EXPECT_EQ(mailServerProblem(server), "");
    server.user = "a\nb";
    EXPECT_EQ(mailServerProblem(server), "the user's name has a character that cannot be typed");
    server.user = "Jörg";
    EXPECT_EQ(mailServerProblem(server), "");
    server.caFile = "/nowhere/own.pem";
    EXPECT_EQ(mailServerProblem(server), "the file of certificates, /nowhere/own.pem, cannot be read");
}

TEST(MailServerCheck, TheLoopbackIsKnownByNameAndAddress) {
    for (const char* host : {"localhost", "LocalHost", "mail.localhost", "127.0.0.1", "127.9.9.9", "::1"})
        EXPECT_TRUE(isLoopback(host)) << host;
    for (const char* host :
         {"0.0.0.0", "::", "128.0.0.1", "localhost.example.org", "notlocalhost", "::ffff:127.0.0.1"})
        EXPECT_FALSE(isLoopback(host)) << host;
}

TEST(MailServerCheck, TheKeyringKnowsAPasswordByUserAndServer) {
    MailServer server;
    server.host = "mail.example.org";
    server.user = "me@example.org";
    EXPECT_EQ(keyringName(server), "me@example.org@mail.example.org:587");
    server.security = MailSecurity::Tls;
    EXPECT_EQ(keyringName(server), "me@example.org@mail.example.org:465");
}

}  // namespace
}  // namespace kestrix::platform
