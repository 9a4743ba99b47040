#include "app/CompositionApp.h"

#include "app/AppIcon.h"
#include "app/CompositionDlg.h"
#include "app/FinderLauncher.h"
#include "finderui/FinderWindow.h"
#include "uikit/SettingsTable.h"

namespace formivex {

CompositionApp::CompositionApp(int& argc, char** argv) : QApplication(argc, argv) {}

void CompositionApp::prepare() {
  // The profile key must be set before the window reads its inputs.
  setOrganizationName(QString::fromUtf8(settings::kOrganization.data(),
                                        static_cast<qsizetype>(settings::kOrganization.size())));
  setWindowIcon(AppIcon::Create());
}

int CompositionApp::run() {
  prepare();
  CompositionDlg dialog;
  dialog.exec();
  return 0;
}

int CompositionApp::runFinder(const QString& file) {
  prepare();
  FinderWindow window(&FinderLauncher::PickElement);
  window.show();
  if (!file.isEmpty()) window.openFile(file);
  exec();
  return 0;
}

}  // namespace formivex
