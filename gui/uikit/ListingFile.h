#pragma once

#include <QString>
#include <string_view>

class QWidget;

namespace formivex {

/// Writes a listing file that the user chose as WriteTargetFile does: a file is replaced all or
/// nothing keeping its mode, owner and group; a named pipe, device or hard-linked file is written
/// in place; a folder is refused. A file that cannot be created gives the message "Invalid drive or
/// directory" (caption "File error"); a write that fails midway says so, naming the path and the
/// reason. Messages go through UserPrompts, owned by `parent`. Returns true when the file was
/// written.
bool SaveListingFile(QWidget* parent, const QString& path, std::string_view bytes);

}  // namespace formivex
