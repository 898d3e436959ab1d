// A compositing manager's part in the frame synchronisation of a window we hold (the extended
// _NET_WM_SYNC_REQUEST counter): a toolkit such as GTK 3 marks each frame it draws on that counter,
// and under a manager that offers the protocol draws nothing more until it hears that the frame was
// drawn (_NET_WM_FRAME_DRAWN). Once the window lies inside ours no manager tells it; this does,
// for every frame the window finishes, and at once for one it finished before it was taken.
// Works on Qt's own X connection; a window without the counter, or a server without the SYNC
// extension, is left alone.
#pragma once

#include <xcb/sync.h>

#include <QAbstractNativeEventFilter>
#include <cstdint>

namespace platform::x11 {

class X11FrameSync : public QAbstractNativeEventFilter {
 public:
  explicit X11FrameSync(std::uint32_t window);
  ~X11FrameSync() override;
  X11FrameSync(const X11FrameSync&) = delete;
  X11FrameSync& operator=(const X11FrameSync&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Tells the window that the frame it marked with `value` was drawn, if the value ends a frame (even).
  void frameEnded(std::uint64_t value);

  std::uint32_t window_;
  xcb_sync_alarm_t alarm_ = 0;
  std::uint8_t alarmEvent_ = 0;  // the response type of the SYNC extension's alarm notice
  std::uint64_t told_ = 0;       // the last frame the window was told of
};

}  // namespace platform::x11
