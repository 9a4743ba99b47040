#include "uikit/ListingFile.h"

#include <QDir>
#include <QFile>

#include "report/TargetFile.h"
#include "uikit/UserPrompts.h"

namespace formivex {

bool SaveListingFile(QWidget* parent, const QString& path, std::string_view bytes) {
  const TargetFileResult result = WriteTargetFile(QFile::encodeName(path).toStdString(), bytes);
  if (result.written) return true;
  if (!result.opened && !result.refused) {
    UserPrompts::Current().message(parent, QStringLiteral("File error"),
                                   QStringLiteral("Invalid drive or directory"),
                                   QMessageBox::Question, QMessageBox::Ok);
    return false;
  }
  const QString outcome = result.inPlace && result.opened
                              ? QStringLiteral("The file may be incomplete.")
                              : QStringLiteral("The file was left as it was.");
  UserPrompts::Current().message(
      parent, QStringLiteral("File error"),
      QStringLiteral("The listing could not be written to \"%1\": %2.\n%3")
          .arg(QDir::toNativeSeparators(path), QString::fromStdString(result.error), outcome),
      QMessageBox::Warning, QMessageBox::Ok);
  return false;
}

}  // namespace formivex
