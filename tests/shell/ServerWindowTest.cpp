#include "shell/ServerWindow.h"

#include "data/ServerAddress.h"
#include "shell/MainWindow.h"
#include "support/ActiveWindow.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

using Icon = Prompts::Icon;

QLineEdit* box(QDialog& dialog, const char* name) {
    auto* b = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

void click(QDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Types an address into the Server window's boxes, as the user does before pressing OK.
void fill(QDialog& dialog, const server::Address& a) {
    box(dialog, "Text_Host")->setText(a.host);
    box(dialog, "Text_Port")->setText(a.port > 0 ? QString::number(a.port) : QString());
    box(dialog, "Text_Database")->setText(a.database);
    box(dialog, "Text_User")->setText(a.user);
}

server::Address addressOf(const QString& url) {
    auto a = server::parse(url);
    EXPECT_TRUE(a.ok()) << url.toStdString();
    return a ? *a : server::Address{};
}

// The password of the test role, and its URL written with the password in it.
const QString Secret = QStringLiteral("korvane-secret");
QString withPassword(const QString& url) {
    QString text = url;
    return text.replace(QStringLiteral("korvane_login@"),
                        QStringLiteral("korvane_login:") + Secret + QLatin1Char('@'));
}

// Everything the settings hold, to show that no password is written there.
QString allSettings() {
    QSettings settings;
    QStringList texts;
    for (const QString& key : settings.allKeys())
        texts << key + QLatin1Char('=') + settings.value(key).toStringList().join(QLatin1Char(';'));
    return texts.join(QLatin1Char('\n'));
}

class ServerTest : public testing::Test {
protected:
    // File > Open, Server..., and what the user does in the Server window (`inServer`); the
    // Open DataBase window is cancelled when the Server window leaves it open.
    void throughServerWindow(const std::function<void(QDialog&)>& inServer) {
        t.windows.expect([](QDialog& form11) {
            EXPECT_EQ(form11.objectName(), QStringLiteral("Form11"));
            click(form11, "Cmd_Server");
            if (form11.result() != QDialog::Accepted)
                click(form11, "Cmd_Cancel");
            return form11.result();
        });
        t.windows.expect([inServer](QDialog& formServer) {
            EXPECT_EQ(formServer.objectName(), QStringLiteral("FormServer"));
            EXPECT_EQ(formServer.windowTitle(), QStringLiteral("Server"));
            inServer(formServer);
            return formServer.result();
        });
        item("mnuFileOpen_File")->trigger();
    }
    // The same with an address typed and OK pressed; a window left open is cancelled.
    void openThroughServerWindow(const server::Address& a) {
        throughServerWindow([a](QDialog& formServer) {
            fill(formServer, a);
            click(formServer, "Cmd_OK");
            if (formServer.result() != QDialog::Accepted)
                click(formServer, "Cmd_Cancel");
        });
    }
    QAction* item(const char* name) {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    bool editEnabled() {
        return window.findChild<QMenu*>(QStringLiteral("mnuEdit"))->menuAction()->isEnabled();
    }
    QStringList recentTexts() {
        QStringList texts;
        for (int i = 1; i <= 4; ++i)
            if (auto* a = window.findChild<QAction*>(QStringLiteral("mnuFileRecent_%1").arg(i)))
                texts << a->text();
        return texts;
    }
    const test::ScriptedPrompts::Message& lastMessage() { return t.prompts.messages().back(); }

    Session session;
    test::TestServices t;
    MainWindow window{session, t.services};
};

// Every box is checked before anything is sent to a server; the box at fault gets the focus.
TEST(ServerWindow, BoxesAreCheckedBeforeAnyLogin) {
    const QString noDatabase = QStringLiteral("Type the name of the database on the server.");
    const QString badPort = QStringLiteral(
        "The port must be a number from 1 to 65535; leave it empty for the usual port, 5432.");
    const auto badHost = [](const char* host) {
        return QStringLiteral("\"%1\" is no server name, address or socket folder. Type a name "
                              "such as db.example.com, an address such as 192.168.1.20, or a "
                              "folder such as /var/run/postgresql.")
            .arg(QString::fromLatin1(host));
    };
    const struct {
        const char* host;
        const char* port;
        const char* database;
        QString message;
        const char* box; // the box that gets the focus
    } cases[] = {
        {"db.example.com", "", "", noDatabase, "Text_Database"},
        {"db.example.com", "5432", "   ", noDatabase, "Text_Database"},
        {"db.example.com", "abc", "plant", badPort, "Text_Port"},
        {"db.example.com", "0", "plant", badPort, "Text_Port"},
        {"db.example.com", "65536", "plant", badPort, "Text_Port"},
        {"db.example.com", "123456", "plant", badPort, "Text_Port"},
        {"db.example.com", "-5432", "plant", badPort, "Text_Port"},
        {"db.example.com", "54 32", "plant", badPort, "Text_Port"},
        {"db example.com", "", "plant", badHost("db example.com"), "Text_Host"},
        {"db.example.com:5433", "", "plant", badHost("db.example.com:5433"), "Text_Host"},
        {"db.example.com/plant", "", "plant", badHost("db.example.com/plant"), "Text_Host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " | " + c.port + " | " + c.database);
        test::TestServices t;
        ServerWindow formServer(t.services);
        test::showActive(formServer);
        fill(formServer, {QString::fromLatin1(c.host), 0, QString::fromLatin1(c.database), {}});
        box(formServer, "Text_Port")->setText(QString::fromLatin1(c.port));
        t.prompts.answerMessage();
        click(formServer, "Cmd_OK");
        ASSERT_EQ(t.prompts.messages().size(), 1u);
        EXPECT_EQ(t.prompts.messages()[0].text.toStdString(), c.message.toStdString());
        EXPECT_EQ(t.prompts.messages()[0].title, QStringLiteral("Server"));
        EXPECT_EQ(t.prompts.messages()[0].icon, Icon::Exclamation);
        EXPECT_TRUE(t.prompts.passwordPrompts().empty());
        EXPECT_TRUE(formServer.isVisible());
        EXPECT_TRUE(formServer.url().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), box(formServer, c.box));
    }
}

// The window starts with the server opened last; the settings never hold a password.
TEST(ServerWindow, StartsWithTheServerOpenedLast) {
    test::TestServices t;
    const QString url = QStringLiteral("postgresql://inspector:hunter2@db.example.com:5433/plant");
    keepLastServer(url);
    server::forgetPassword(url);
    EXPECT_FALSE(allSettings().contains(QStringLiteral("hunter2")));
    ServerWindow formServer(t.services);
    const QStringList shown{
        box(formServer, "Text_Host")->text(), box(formServer, "Text_Port")->text(),
        box(formServer, "Text_Database")->text(), box(formServer, "Text_User")->text()};
    EXPECT_EQ(shown, (QStringList{"db.example.com", "5433", "plant", "inspector"}));
}

// A server that cannot be reached is reported with the engine's words wherever it is named
// (the Server window, the command line, the recent list), and the program goes on with the
// database it had; the recent entry stays for a later try.
TEST_F(ServerTest, AnUnreachableServerChangesNothing) {
    test::TestDatabase file;
    window.openDatabaseFile(file.path());
    ASSERT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - plant.mdb"));
    const server::Address nowhere{QStringLiteral("/nonexistent/korvane-socket"), 0,
                                  QStringLiteral("plant"), QStringLiteral("postgres")};
    const QString url = server::url(nowhere);
    const auto expectUnchanged = [&](const QString& title, const MainWindow& shown) {
        ASSERT_FALSE(t.prompts.messages().empty());
        EXPECT_EQ(lastMessage().title, title);
        EXPECT_EQ(lastMessage().icon, Icon::Exclamation);
        EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("/nonexistent/korvane-socket")))
            << lastMessage().text.toStdString();
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Korvane 2000 - plant.mdb"));
        EXPECT_EQ(session.DatabaseName.toStdString(), file.path().toStdString());
        EXPECT_EQ(session.DBFile, QStringLiteral("plant.mdb"));
        EXPECT_TRUE(shown.findChild<QMenu*>(QStringLiteral("mnuEdit"))->menuAction()->isEnabled());
    };

    t.prompts.answerMessage();
    openThroughServerWindow(nowhere);
    expectUnchanged(QStringLiteral("Server"), window);

    t.prompts.answerMessage();
    window.openDatabaseFile(url);
    expectUnchanged(QStringLiteral("Open Database"), window);

    // The entry of a run in which the server could be reached.
    QSettings().setValue(QStringLiteral("RecentDatabases"), QStringList{url});
    MainWindow next{session, t.services};
    next.openDatabaseFile(file.path());
    auto* entry = next.findChild<QAction*>(QStringLiteral("mnuFileRecent_2"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&2 plant on this computer"));
    EXPECT_EQ(entry->toolTip(), url);
    t.prompts.answerMessage();
    entry->trigger();
    QApplication::processEvents();
    expectUnchanged(QStringLiteral("Open Database"), next);
    EXPECT_EQ(QSettings().value(QStringLiteral("RecentDatabases")).toStringList(),
              (QStringList{file.path(), url}));
    EXPECT_EQ(t.prompts.messages().size(), 3u);
}

// The road of a team database: File > Open, Server..., the server's address, OK. The server
// database is then listed in File and the Server window offers it again.
TEST_F(ServerTest, AServerDatabaseOpensThroughTheServerWindowAndTheRecentList) {
    KORVANE_REQUIRE_SERVER();
    // A plant.mdb of an earlier test would be listed beside this one's, each with its folder.
    QSettings().remove(QStringLiteral("RecentDatabases"));
    test::TestDatabase db(test::Engine::Server);
    db.addTank(
        db.addLocation(db.addCompany(QStringLiteral("Gulf Plains")), QStringLiteral("Port Arthur")),
        QStringLiteral("T-101"));
    const QString url = server::normalized(db.path());
    const QString shown = db.server()->name() + QStringLiteral(" on this computer");
    openThroughServerWindow(addressOf(db.path()));
    EXPECT_TRUE(t.prompts.messages().empty());
    EXPECT_EQ(session.DatabaseName, url);
    EXPECT_EQ(session.DBFile, shown);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - ") + shown);
    EXPECT_TRUE(editEnabled());
    EXPECT_TRUE(item("mnuEditInspection")->isEnabled());
    EXPECT_EQ(recentTexts().value(0), QStringLiteral("&1 ") + shown);

    // Another database, then the server database again from File's list.
    test::TestDatabase file;
    window.openDatabaseFile(file.path());
    ASSERT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - plant.mdb"));
    EXPECT_EQ(recentTexts().mid(0, 2),
              (QStringList{QStringLiteral("&1 plant.mdb"), QStringLiteral("&2 ") + shown}));
    item("mnuFileRecent_2")->trigger();
    EXPECT_TRUE(t.prompts.messages().empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - ") + shown);
    EXPECT_EQ(session.DatabaseName, url);
    EXPECT_TRUE(item("mnuEditInspection")->isEnabled());

    // The Server window starts with it; OK alone opens it.
    window.openDatabaseFile(file.path());
    throughServerWindow([&](QDialog& formServer) {
        EXPECT_EQ(box(formServer, "Text_Database")->text(), db.server()->name());
        EXPECT_EQ(box(formServer, "Text_User")->text(), QStringLiteral("postgres"));
        click(formServer, "Cmd_OK");
    });
    EXPECT_TRUE(t.prompts.messages().empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - ") + shown);
}

// A user who must give a password is asked for it, told when the server refuses it and asked
// again; Cancel gives up with nothing changed. The password is never kept in the session, the
// recent list or the settings. A password written into a URL is used and taken out.
TEST_F(ServerTest, APasswordIsAskedForUntilTheServerTakesIt) {
    KORVANE_REQUIRE_SERVER();
    test::TestDatabase db(test::Engine::Server);
    test::serverRows(db.path(), QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO "
                                               "korvane_login"));
    test::serverRows(db.path(), QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO "
                                               "korvane_login"));
    const QString url = server::normalized(db.server()->urlAs(QStringLiteral("korvane_login")));
    const QString shown = db.server()->name() + QStringLiteral(" on this computer");
    const QString refused =
        QStringLiteral("The server refused the password for user korvane_login.");

    // Cancel at the password: the window stays open and nothing is opened.
    t.prompts.answerPassword(QString());
    openThroughServerWindow(addressOf(url));
    EXPECT_TRUE(t.prompts.messages().empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000"));
    EXPECT_FALSE(editEnabled());

    // A wrong password, then the right one.
    t.prompts.answerPassword(QStringLiteral("wrong")).answerMessage().answerPassword(Secret);
    openThroughServerWindow(addressOf(url));
    ASSERT_EQ(t.prompts.passwordPrompts().size(), 3u);
    for (const auto& prompt : t.prompts.passwordPrompts()) {
        EXPECT_EQ(prompt.prompt,
                  QStringLiteral("Password of user korvane_login for %1:").arg(shown));
        EXPECT_EQ(prompt.title, QStringLiteral("Server"));
    }
    ASSERT_EQ(t.prompts.messages().size(), 1u);
    EXPECT_EQ(t.prompts.messages()[0].text, refused);
    EXPECT_EQ(t.prompts.messages()[0].title, QStringLiteral("Server"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - ") + shown);
    EXPECT_TRUE(editEnabled());
    EXPECT_EQ(session.DatabaseName, url);
    EXPECT_FALSE(allSettings().contains(Secret)) << allSettings().toStdString();

    // From the command line once the program has forgotten it: asked for under Open Database.
    test::TestDatabase file;
    window.openDatabaseFile(file.path());
    server::closeIdleConnections();
    server::forgetPassword(url);
    t.prompts.answerPassword(QStringLiteral("wrong")).answerMessage().answerPassword(QString());
    window.openDatabaseFile(url);
    EXPECT_EQ(t.prompts.passwordPrompts().back().title, QStringLiteral("Open Database"));
    EXPECT_EQ(lastMessage().text, refused);
    EXPECT_EQ(lastMessage().title, QStringLiteral("Open Database"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - plant.mdb"));
    EXPECT_EQ(session.DatabaseName, file.path());
    t.prompts.answerPassword(Secret);
    window.openDatabaseFile(url);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - ") + shown);

    // Written into the URL: no prompt, and the session keeps the URL without it.
    window.openDatabaseFile(file.path());
    server::closeIdleConnections();
    server::forgetPassword(url);
    const std::size_t prompts = t.prompts.passwordPrompts().size();
    window.openDatabaseFile(withPassword(url));
    EXPECT_EQ(t.prompts.passwordPrompts().size(), prompts);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000 - ") + shown);
    EXPECT_EQ(session.DatabaseName, url);
    EXPECT_FALSE(allSettings().contains(Secret)) << allSettings().toStdString();
    server::forgetPassword(url);
}

// A server database without the Korvane tables is refused as a file of another program is.
TEST_F(ServerTest, AServerDatabaseWithoutKorvaneTablesIsRefused) {
    KORVANE_REQUIRE_SERVER();
    test::ServerDatabase other;
    test::serverRows(other.url(), QStringLiteral("CREATE TABLE archive (note text)"));
    const QStringList recent = recentTexts();
    t.prompts.answerMessage();
    openThroughServerWindow(addressOf(other.url()));
    ASSERT_EQ(t.prompts.messages().size(), 1u);
    EXPECT_EQ(lastMessage().text, QStringLiteral("This is NOT a Korvane Database"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Open Database"));
    EXPECT_EQ(lastMessage().icon, Icon::Information);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane 2000"));
    EXPECT_FALSE(editEnabled());
    EXPECT_EQ(recentTexts(), recent);
}

} // namespace
} // namespace korvane
