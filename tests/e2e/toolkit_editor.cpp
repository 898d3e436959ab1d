// A stand-in for a movie player's window drawn by a real toolkit: a Qt window with a menu bar of its
// own (Edit, with Clear), a line edit, a combo box and a button, shown as a top-level of its own and
// announced as the player protocol says ("Window<TAB>id"). Qt plays the XEmbed client here as it does
// for any embedded Qt window (focus requests on clicks, grabs for its popups). What reaches the
// widgets is logged for the test:
//   window 0x...      the announced window, first
//   xembed NAME       an XEmbed message to the window (embedded-notify, focus-in, modality-on, ...)
//   text TEXT         the line edit's text changed
//   chosen TEXT       the combo box's entry changed
//   clicked           the button was pushed
//   menu clear        its own menu's Clear was chosen
// The widgets lie at fixed places in the window (a test clicks them): the line edit at (20, 50), the
// combo box at (20, 100), the button at (20, 150), each 160x30; the menu bar above them.
// Usage: toolkit_editor LOG_FILE
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTextStream>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QFile logFile;

void logLine(const QString& line) {
  logFile.write((line + QLatin1Char('\n')).toUtf8());
  logFile.flush();
}

QString xembedName(std::uint32_t message) {
  static const char* const names[] = {"embedded-notify", "window-activate", "window-deactivate", "request-focus",
                                      "focus-in",        "focus-out",       "focus-next",        "focus-prev",
                                      "grab-key",        "ungrab-key",      "modality-on",       "modality-off"};
  return message < std::size(names) ? QString::fromLatin1(names[message]) : QStringLiteral("other");
}

// Logs the XEmbed messages as they are handled, in order with the window's other events; Qt handles
// them as well.
class XEmbedLog : public QAbstractNativeEventFilter {
 public:
  explicit XEmbedLog(xcb_connection_t* connection) {
    const char name[] = "_XEMBED";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (reply) xembed_ = reply->atom;
    std::free(reply);
  }
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->type == xembed_ && client->format == 32)
      logLine(QStringLiteral("xembed ") + xembedName(client->data.data32[1]));
    return false;
  }

 private:
  xcb_atom_t xembed_ = XCB_ATOM_NONE;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: toolkit_editor LOG_FILE\n");
    return 2;
  }
  logFile.setFileName(QString::fromLocal8Bit(argv[1]));
  if (!logFile.open(QIODevice::Append | QIODevice::Text)) return 1;
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) {
    std::fprintf(stderr, "toolkit_editor: not on X11\n");
    return 1;
  }
  XEmbedLog xembedLog(x11->connection());
  app.installNativeEventFilter(&xembedLog);

  QWidget window;
  window.setWindowTitle(QStringLiteral("toolkit editor"));
  window.resize(400, 300);
  auto* bar = new QMenuBar(&window);
  bar->setGeometry(0, 0, 400, 30);
  auto* field = new QLineEdit(&window);
  field->setGeometry(20, 50, 160, 30);
  bar->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Clear"), [field] {
    logLine(QStringLiteral("menu clear"));
    field->clear();
  });
  auto* choice = new QComboBox(&window);
  choice->addItems({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
  choice->setGeometry(20, 100, 160, 30);
  auto* button = new QPushButton(QStringLiteral("Push"), &window);
  button->setGeometry(20, 150, 160, 30);
  QObject::connect(field, &QLineEdit::textChanged,
                   [](const QString& text) { logLine(QStringLiteral("text ") + text); });
  QObject::connect(choice, &QComboBox::currentTextChanged,
                   [](const QString& text) { logLine(QStringLiteral("chosen ") + text); });
  QObject::connect(button, &QPushButton::clicked, [] { logLine(QStringLiteral("clicked")); });

  // Shown first, as a player that shows its window before announcing it.
  window.show();
  const auto id = static_cast<unsigned long>(window.winId());
  logLine(QStringLiteral("window 0x") + QString::number(id, 16));
  std::printf("Window\t%lu\n", id);
  std::fflush(stdout);
  return app.exec();
}
