#include "Screenshots.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <stdexcept>

#include "gui/FormWindow.h"
#include "gui/HostWindow.h"
#include "gui/QtScreen.h"
#include "platform/ui/TRobot.h"
#include "platform/ui/TScreen.h"

namespace {

class Camera {
 public:
  Camera(gui::HostWindow& host, const std::string& folder) : host_(host), folder_(folder) {}

  // The active form's window, or the whole host window.
  void Shoot(const std::string& name, bool wholeHost = false) {
    host_.Screen().Refresh();
    QApplication::processEvents();
    QWidget* widget = &host_;
    if (!wholeHost) {
      ui::TForm* form = ui::Screen().ActiveForm();
      gui::FormWindow* window = form ? host_.Screen().WindowOf(*form) : nullptr;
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
  int Count() const { return count_; }

 private:
  gui::HostWindow& host_;
  std::string folder_;
  int count_ = 0;
};

void Require(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("o passo '") + step + "' não deu certo");
}

}  // namespace

int TakeScreenshots(gui::HostWindow& host, const std::string& folder) {
  std::filesystem::create_directories(folder);
  Camera camera(host, folder);
  host.show();
  ui::TRobot robot;
  robot.WhenModal("frmFiltroPedIns", [&](ui::TRobot& r) {
    Require(r.Type("depIni", "01/01/2000") && r.Type("depFim", "31/12/2099"), "período do filtro");
    for (const char* box : {"chbCancelado", "chbOK", "chbNaoOK"}) r.Click(box);
    camera.Shoot("filtro");
    Require(r.Click("sbtConfirma"), "confirmar o filtro");
  });
  host.EnterModule();
  camera.Shoot("principal", true);
  // A concluded request with a lot and inspections shows every part of the window filled in.
  Require(robot.GridRow("dbgPadrao", 2), "escolher um pedido");
  camera.Shoot("pedido-lista");
  Require(robot.ChooseTab("tshDados"), "aba Formulário");
  camera.Shoot("pedido-formulario");
  Require(robot.ChooseTab("tshItemAna"), "aba Itens de Inspeção");
  camera.Shoot("pedido-itens");
  Require(robot.ChooseTab("tshPadrao"), "aba da lista");
  robot.WhenModal("frmRelPedidoInsp", [&](ui::TRobot& r) {
    Require(r.Type("depIni", "01/01/2000") && r.Type("depFim", "31/12/2099"), "período do relatório");
    camera.Shoot("relatorio");
    r.WhenModal("frmReportPreview", [&](ui::TRobot& p) {
      camera.Shoot("relatorio-visualizacao");
      Require(p.CloseForm(), "fechar a visualização");
    });
    Require(r.Click("sbtPreview"), "visualizar o relatório");
    Require(r.Click("sbtFechar"), "fechar o relatório");
  });
  Require(robot.Click("sbtImprimir"), "abrir o relatório");
  robot.CloseForm();
  host.Screen().Refresh();
  return camera.Count();
}
