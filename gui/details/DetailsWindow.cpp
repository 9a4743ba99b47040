#include "details/DetailsWindow.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "details/CalculatorRowDetails.h"
#include "details/DetailsWidget.h"
#include "elements/CatalogueLocation.h"
#include "elements/CatalogueReader.h"
#include "uikit/UserPrompts.h"

namespace formivex {

DetailsWindow::DetailsWindow(FormulaDetails details, std::shared_ptr<const IsotopeTable> table,
                             QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(details.title));
  widget_ = new DetailsWidget(std::move(details), std::move(table), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(widget_);
  resize(560, 520);
}

DetailsWindow* DetailsWindow::openForCalculatorRow(const ResultRow& row, double measuredMass,
                                                   double charge, double electronMass,
                                                   QWidget* parent) {
  return openWith(
      [&](const ElementTable& table) {
        return CalculatorRowDetails(row, measuredMass, charge, electronMass, table);
      },
      parent);
}

DetailsWindow* DetailsWindow::openForCalculatorRow(const FormulaRow& row, const RowFormat& format,
                                                   double measuredMass, double charge,
                                                   double electronMass, QWidget* parent) {
  return openWith(
      [&](const ElementTable& table) {
        return CalculatorRowDetails(row, format, measuredMass, charge, electronMass, table);
      },
      parent);
}

DetailsWindow* DetailsWindow::openWith(
    const std::function<RowDetails(const ElementTable&)>& makeDetails, QWidget* parent) {
  const std::optional<std::filesystem::path> path =
      LocateCatalogue(QCoreApplication::applicationDirPath().toStdString());
  CatalogueEntries read;
  if (path) read = ReadCatalogueEntries(*path);
  if (read.entries.empty()) {
    UserPrompts::Current().message(
        parent, tr("Details"),
        path
            ? tr("The element catalogue cannot be read: %1").arg(QString::fromStdString(read.error))
            : tr("The element catalogue elements.txt was not found."),
        QMessageBox::Warning, QMessageBox::Ok);
    return nullptr;
  }
  auto isotopes = std::make_shared<const IsotopeTable>(read.entries);
  const ElementTable table(std::move(read.entries));
  RowDetails details = makeDetails(table);
  if (!details.details) return nullptr;
  auto* window = new DetailsWindow(std::move(*details.details), std::move(isotopes), parent);
  window->show();
  return window;
}

}  // namespace formivex
