#include "data/ServerAddress.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// What the program keeps and shows of the URLs a user may type, and what it keeps out.
TEST(ServerAddress, UrlsAreKeptWithoutPasswordsAndShownAsDatabaseOnHost) {
    struct Case {
        const char* typed;
        const char* kept;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://anna@dbserver/tanks", "postgresql://anna@dbserver/tanks",
         "tanks on dbserver"},
        {"postgres://anna@dbserver:5433/tanks", "postgresql://anna@dbserver:5433/tanks",
         "tanks on dbserver:5433"},
        {"postgresql://anna:s3cret@dbserver/tanks", "postgresql://anna@dbserver/tanks",
         "tanks on dbserver"},
        {"postgresql://postgres@/k1?host=/tmp/pg/socket",
         "postgresql://postgres@/k1?host=/tmp/pg/socket", "k1 on this computer"},
        {"postgresql:///k1?host=/tmp/pg&port=5499&user=bob",
         "postgresql://bob@/k1?host=/tmp/pg&port=5499", "k1 on this computer"},
        {"postgresql://anna@dbserver/tanks?sslmode=require&password=pw",
         "postgresql://anna@dbserver/tanks?sslmode=require", "tanks on dbserver"},
        {"postgresql://dbserver:65535?dbname=tanks&user=anna&connect_timeout=5",
         "postgresql://anna@dbserver:65535/tanks?connect_timeout=5", "tanks on dbserver:65535"},
        {"/home/anna/plant.mdb", "/home/anna/plant.mdb", "plant.mdb"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(server::normalized(typed), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(server::displayName(typed), QString::fromLatin1(c.shown)) << c.typed;
    }
    // The passwords written into the URLs are remembered for the run under the kept name.
    EXPECT_EQ(server::rememberedPassword(QStringLiteral("postgresql://anna@dbserver/tanks")),
              QStringLiteral("s3cret"));
    EXPECT_EQ(server::rememberedPassword(
                  QStringLiteral("postgresql://anna@dbserver/tanks?sslmode=require")),
              QStringLiteral("pw"));
    server::forgetPassword(QStringLiteral("postgresql://anna@dbserver/tanks"));
    EXPECT_TRUE(
        server::rememberedPassword(QStringLiteral("postgresql://anna@dbserver/tanks")).isEmpty());
}

TEST(ServerAddress, AddressesThatNameNoDatabaseOrPortAreRefused) {
    for (const char* bad : {"postgresql://anna@dbserver", "postgresql://anna@dbserver/",
                            "postgresql://anna@dbserver:99999/tanks",
                            "postgresql://anna@dbserver:65536/tanks", "plant.mdb"})
        EXPECT_FALSE(server::parse(QString::fromLatin1(bad)).ok()) << bad;
}

} // namespace
} // namespace korvane
