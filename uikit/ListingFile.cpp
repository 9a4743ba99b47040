#include "uikit/ListingFile.h"

#include <QDir>
#include <QSaveFile>

#include "uikit/UserPrompts.h"

namespace formivex {

bool SaveListingFile(QWidget* parent, const QString& path, std::string_view bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    UserPrompts::Current().message(parent, QStringLiteral("File error"),
                                   QStringLiteral("Invalid drive or directory"),
                                   QMessageBox::Question, QMessageBox::Ok);
    return false;
  }
  const auto size = static_cast<qint64>(bytes.size());
  // QSaveFile::commit() does not notice a failed flush of its buffer (a short write leaves a
  // truncated file in place), so the buffer is flushed and checked before the commit.
  bool written =
      file.write(bytes.data(), size) == size && file.flush() && file.error() == QFileDevice::NoError;
  QString reason = written ? QString() : file.errorString();
  if (written) {
    written = file.commit();
    if (!written) reason = file.errorString();
  } else {
    file.cancelWriting();
  }
  if (written) return true;

  if (reason.isEmpty() || reason == QStringLiteral("Unknown error"))
    reason =
        QStringLiteral("not all of the listing could be written (disk full or file too large)");
  UserPrompts::Current().message(
      parent, QStringLiteral("File error"),
      QStringLiteral("The listing could not be written to \"%1\": %2.\nThe file was left as it was.")
          .arg(QDir::toNativeSeparators(path), reason),
      QMessageBox::Warning, QMessageBox::Ok);
  return false;
}

}  // namespace formivex
