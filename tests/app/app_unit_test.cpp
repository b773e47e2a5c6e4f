#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <set>

#include "app/engine_switches.h"
#include "app/error_box.h"
#include "app/page_zoom.h"
#include "app/reader_actions.h"
#include "app/reader_scheme.h"
#include "app/reader_web_view.h"
#include "app/script_text.h"
#include "app/user_settings.h"
#include "pages/page_template.h"
#include "splash/centring.h"
#include "text/codec.h"

namespace zelvaran {
namespace {

TEST(Centring, TruncatesTowardZero) {
  struct Case {
    QSize screen;
    QPoint expected;
  };
  for (const Case& c : {Case{{1023, 645}, {11, -1}}, Case{{800, 600}, {-100, -24}},
                        Case{{1280, 1024}, {140, 188}}, Case{{1000, 648}, {0, 0}}}) {
    EXPECT_EQ(centredTopLeft(c.screen, QSize(1000, 648)), c.expected)
        << c.screen.width() << "x" << c.screen.height();
  }
}

TEST(AddressToUrl, KeepsEveryQuestionMarkAndShowsFilesThroughTheReaderScheme) {
  const QUrl current(
      QStringLiteral("zelvaran://reader/run/user/0/zelvaran/mTemp.html?id=12?page=3"));
  struct Case {
    const char* address;
    const char* url;
  };
  for (const Case& c : {
           Case{"/run/user/0/zelvaran/mTemp.html",
                "zelvaran://reader/run/user/0/zelvaran/mTemp.html"},
           Case{"/run/user/0/zelvaran/mTemp.html?id=7",
                "zelvaran://reader/run/user/0/zelvaran/mTemp.html?id=7"},
           Case{"?id=5?backPage=3",
                "zelvaran://reader/run/user/0/zelvaran/mTemp.html?id=5?backPage=3"},
           Case{"?id=-1?page=2", "zelvaran://reader/run/user/0/zelvaran/mTemp.html?id=-1?page=2"},
           Case{"file:///a/mTemp.html?id=4?page=1", "zelvaran://reader/a/mTemp.html?id=4?page=1"},
           Case{"/a%20b%23/mTemp.html?id=1", "zelvaran://reader/a%20b%23/mTemp.html?id=1"},
       }) {
    const QUrl url = ReaderWebView::addressToUrl(QString::fromUtf8(c.address), current);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.address;
    // And back to the file address the reader's core speaks of.
    EXPECT_EQ(toFileUrl(url).toString(QUrl::FullyEncoded),
              QStringLiteral("file://") + QString::fromUtf8(c.url).mid(17))
        << c.address;
  }
  // Without a current page a relative address has nothing to keep.
  EXPECT_EQ(ReaderWebView::addressToUrl(QStringLiteral("?id=5"), QUrl()).toString(),
            QStringLiteral("?id=5"));
  // Only the reader's own host and plain paths name local files.
  EXPECT_EQ(localPathOf(QUrl(QStringLiteral("zelvaran://reader/a/%2E%2E/b%2Fc.js"))),
            QStringLiteral("/b/c.js"));
  for (const char* other : {"zelvaran://elsewhere/a.js", "zelvaran://reader:81/a.js",
                            "zelvaran://u@reader/a.js", "file:///a.js", "http://reader/a.js"}) {
    EXPECT_EQ(localPathOf(QUrl(QString::fromUtf8(other))), QString()) << other;
  }
}

// The policy goes before anything of the page, whatever the page holds.
// A text written into a script reads back as the same text (a JSON string
// is also a script string), and no raw line break or control character is
// left to end the literal.
TEST(ScriptString, ReadsBackAsTheSameText) {
  const std::string cases[] = {
      "",
      "plain",
      "<td class=\"row_text\" id='x'>بِسْمِ اللَّهِ الرَّحْمَٰنِ</td>",
      "back\\slash \"quoted\" \\\" and \\u0041 as text",
      "lines\nand\r\nbreaks\tand \x01\x1f\x7f controls",
      "\xe2\x80\xa8 line and paragraph \xe2\x80\xa9 separators",
      "not UTF-8: \xff\xfe and a cut sequence \xd8",
      "%1 and </script> stay text",
  };
  for (const std::string& text : cases) {
    const QString expected = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (const bool fromUtf8 : {true, false}) {
      QString literal = QStringLiteral("ahead ");
      if (fromUtf8) {
        appendScriptString(literal, std::string_view(text));
      } else {
        appendScriptString(literal, QStringView(expected));
      }
      ASSERT_TRUE(literal.startsWith(QStringLiteral("ahead \""))) << text;
      literal.remove(0, 6);
      QJsonParseError error{};
      const QJsonDocument read = QJsonDocument::fromJson(
          (QStringLiteral("[") + literal + QStringLiteral("]")).toUtf8(), &error);
      EXPECT_EQ(error.error, QJsonParseError::NoError)
          << text << ": " << error.errorString().toStdString();
      EXPECT_EQ(read.array().at(0).toString(), expected) << text;
      for (const QChar c : literal) {
        EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() != 0x2028 && c.unicode() != 0x2029) << text;
      }
    }
  }
}

// Served, a page is UTF-8 by its first bytes, whatever it says of itself
// after them, and DNS prefetching is off and the policy in force before
// anything of it.
TEST(ServedPage, IsUtf8WithPrefetchOffAndThePolicyFirst) {
  const QByteArray bom = kUtf8ByteOrderMark;
  const QByteArray metas = QByteArrayLiteral(
                               "<meta http-equiv=\"x-dns-prefetch-control\" content=\"off\">"
                               "<meta http-equiv=\"Content-Security-Policy\" content=\"") +
                           QByteArray(kContentSecurityPolicy.data(),
                                      static_cast<qsizetype>(kContentSecurityPolicy.size())) +
                           "\">";
  struct Case {
    const char* page;
    const char* before;  // what stays in front of the policy, after the byte order mark
  };
  for (const Case& c : {
           Case{"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>",
                "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"},
           Case{" \r\n<!doctype html><script>x()</script>", " \r\n<!doctype html>"},
           Case{"<!-- Content-Security-Policy --><script>x()</script><html>", ""},
           Case{"<script>x()</script><!DOCTYPE html>", ""},
           // A document type that names another encoding in its own bytes.
           Case{"<!DOCTYPE html \x1b$B\">\x1b(B<meta charset=\"iso-2022-jp\">",
                "<!DOCTYPE html \x1b$B\">"},
           Case{"", ""},
       }) {
    const QByteArray page(c.page);
    const QByteArray before(c.before);
    EXPECT_EQ(withPolicyFirst(page), bom + before + metas + page.mid(before.size())) << c.page;
    // A page that starts with the mark keeps the one.
    EXPECT_EQ(withPolicyFirst(bom + page), bom + before + metas + page.mid(before.size()))
        << c.page;
  }
  // A document type not ended within the bytes read first counts as none.
  const QByteArray longType = "<!DOCTYPE " + QByteArray(kPageStartRead, 'x') + ">";
  EXPECT_EQ(servedPageHead(longType.left(kPageStartRead)).resumeAt, 0);
}

// A settings file of an older version is brought to this one keeping what it
// holds; one of a newer reader is read, not rewritten; a new file starts at
// this version.
TEST(Settings, AreBroughtToThisVersionKeepingTheirValues) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    const char* content;
    int version;
  };
  for (const Case& c : {
           Case{"old", "[view]\nzoom=1.25\n", UserSettings::kVersion},
           Case{"newer", "[settings]\nversion=99\n[view]\nzoom=1.25\n", 99},
       }) {
    const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    UserSettings settings(path);
    EXPECT_EQ(settings.version(), c.version) << c.name;
    EXPECT_DOUBLE_EQ(settings.zoom(), 1.25) << c.name;
    EXPECT_EQ(UserSettings(path).version(), c.version) << c.name;
  }
  EXPECT_EQ(UserSettings(dir.filePath(QStringLiteral("new.conf"))).version(),
            UserSettings::kVersion);
}

TEST(EngineSwitches, TheContainmentSwitchesComeLastOnce) {
  const QByteArray containment =
      "--host-resolver-rules=\"MAP * ~NOTFOUND\" "
      "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";
  struct Case {
    QByteArray given, expected;
  };
  for (const Case& c : {
           Case{"", containment},
           Case{"--disable-gpu", "--disable-gpu " + containment},
           Case{containment, containment},
           Case{"--disable-gpu " + containment, "--disable-gpu " + containment},
           // The person's own rules come before ours, which win.
           Case{"--host-resolver-rules=\"MAP a b\"",
                "--host-resolver-rules=\"MAP a b\" " + containment},
       }) {
    EXPECT_EQ(withContainmentSwitches(c.given), c.expected) << c.given.constData();
    EXPECT_EQ(withContainmentSwitches(withContainmentSwitches(c.given)), c.expected);
  }
}

TEST(PageZoom, WalksTheStepsAndStopsAtTheEnds) {
  struct Case {
    double from, in, out;
  };
  for (const Case& c :
       {Case{1.0, 1.1, 0.9}, Case{1.1000000000000001, 1.25, 1.0}, Case{1.2, 1.25, 1.1},
        Case{0.25, 0.33, 0.25}, Case{5.0, 5.0, 4.0}, Case{0.1, 0.25, 0.25}, Case{7.0, 5.0, 5.0}}) {
    EXPECT_DOUBLE_EQ(zoomedIn(c.from), c.in) << c.from;
    EXPECT_DOUBLE_EQ(zoomedOut(c.from), c.out) << c.from;
  }
  EXPECT_DOUBLE_EQ(usableZoom(1.5), 1.5);
  EXPECT_DOUBLE_EQ(usableZoom(0.01), kMinZoom);
  EXPECT_DOUBLE_EQ(usableZoom(80), kMaxZoom);
  EXPECT_DOUBLE_EQ(usableZoom(std::nan("")), 1.0);
}

// The table under the platform's standard keys, which need an application
// object.
TEST(ReaderActionTable, HoldsEachActionOnceAndNoKeyOrGestureTwice) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "app_unit_test";
  char* argv[] = {name, nullptr};
  const QGuiApplication app(argc, argv);

  std::set<ReaderAction> actions;
  std::set<PointerGesture> gestures;
  QStringList keys;
  for (const ReaderActionEntry& entry : readerActionTable()) {
    EXPECT_TRUE(actions.insert(entry.action).second) << entry.objectName;
    for (const QKeySequence& key : entry.keys) {
      const QString text = key.toString();
      EXPECT_FALSE(text.isEmpty()) << entry.objectName;
      // A key two actions share would take neither (an ambiguous shortcut).
      EXPECT_FALSE(keys.contains(text)) << text.toStdString();
      keys << text;
    }
    for (const PointerGesture gesture : entry.gestures) {
      EXPECT_TRUE(gestures.insert(gesture).second) << entry.objectName;
      EXPECT_EQ(actionForGesture(gesture), entry.action) << entry.objectName;
    }
  }
  // CloseWindow is the last action, CtrlWheelDown the last gesture.
  EXPECT_EQ(actions.size(), static_cast<std::size_t>(ReaderAction::CloseWindow) + 1);
  EXPECT_EQ(gestures.size(), static_cast<std::size_t>(PointerGesture::CtrlWheelDown) + 1);
  // The keys the README names, among them the platform's standard ones.
  for (const char* key :
       {"Alt+Left", "Backspace", "Alt+Right", "Ctrl+F", "Esc", "F11", "Ctrl++", "Ctrl+=", "Ctrl+-",
        "Ctrl+0", "Ctrl+Shift+=", "Ctrl+Shift+-", "Ctrl+P", "Alt+F4", "Ctrl+D", "Ctrl+B"}) {
    EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
  }
}

TEST(ErrorText, IsTheFixedText) {
  const std::string& text = fatalErrorText();
  EXPECT_EQ(codec::codePointCount(text), 155u);
  const std::string first =
      std::string("بعلت خطاي بوجود آمده برنامه نميتواند روال عادي خود را ادامه دهد");
  ASSERT_EQ(text.substr(0, first.size()), first);
  EXPECT_EQ(text.substr(first.size(), 4 + 55), "\n\r\n\r" + std::string(55, ' '));
  EXPECT_EQ(text.substr(first.size() + 59), std::string("لطفا برنامه را دوباره اجرا نماييد"));
  // What the box shows is the same text.
  EXPECT_EQ(uiText(text).toStdString(), text);
}

}  // namespace
}  // namespace zelvaran
