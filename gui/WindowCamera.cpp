#include "gui/WindowCamera.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <stdexcept>

#include "gui/FormWindow.h"
#include "gui/HostWindow.h"
#include "gui/QtScreen.h"
#include "platform/ui/TScreen.h"

namespace gui {

WindowCamera::WindowCamera(HostWindow& host, std::string folder) : host_(host), folder_(std::move(folder)) {}

void WindowCamera::Shoot(const std::string& name, bool wholeHost) {
  QApplication::processEvents();
  host_.Screen().ShowCaret();
  host_.Screen().Refresh();
  QApplication::processEvents();
  QWidget* widget = &host_;
  if (!wholeHost) {
    ui::TForm* form = ui::Screen().ActiveForm();
    FormWindow* window = form ? host_.Screen().WindowOf(*form) : nullptr;
    if (!window) throw std::runtime_error("a janela de " + name + " não apareceu");
    widget = window;
  }
  for (int scale : {1, 2}) {
    QImage image(widget->size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget->render(&painter);
    painter.end();
    std::string file = (std::filesystem::path(folder_) / (name + (scale == 1 ? ".png" : "@2x.png"))).string();
    if (!image.save(QString::fromStdString(file))) throw std::runtime_error("não foi possível gravar " + file);
    ++count_;
  }
}

void WindowCamera::Settle() {
  host_.Screen().Refresh();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace gui
