#include "platform/ui/Dispatcher.h"

#include "platform/db/Errors.h"
#include "platform/ui/TComponent.h"
#include "platform/ui/TDialogService.h"
#include "platform/ui/TScreen.h"

namespace ui {

namespace {
int g_depth = 0;

struct DepthGuard {
  DepthGuard() { ++g_depth; }
  ~DepthGuard() { --g_depth; }
};

// Runs `fn`, reporting what it throws as the event loop does; answers true when nothing was thrown.
bool Guarded(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const EScriptError&) {
    throw;
  } catch (const db::EAbort&) {
    return false;
  } catch (const std::exception& e) {
    Dialogs().ShowError(e.what());
  } catch (...) {
    Dialogs().ShowError("Erro desconhecido.");
  }
  return false;
}

}  // namespace

int DispatchDepth() { return g_depth; }

bool Dispatch(const std::function<void()>& action) {
  bool ok;
  {
    DepthGuard guard;
    ok = Guarded(action);
    // The modal loop checks a set ModalResult after each event; its close handlers may fail too.
    Guarded([] { Screen().CheckModalClose(); });
  }
  if (g_depth == 0) Screen().ProcessReleases();
  Screen().PaintPending();
  return ok;
}

}  // namespace ui
