#pragma once

#include <QString>
#include <string_view>

class QWidget;

namespace formivex {

/// Writes a listing file that the user chose, all or nothing: the bytes go to a temporary file
/// that replaces `path` only once everything was written, so a failed write leaves any previous
/// file as it was. A file that cannot be created gives the message "Invalid drive or directory"
/// (caption "File error"); a write that fails midway says so, naming the path and the reason.
/// Messages go through UserPrompts, owned by `parent`. Returns true when the file was written.
bool SaveListingFile(QWidget* parent, const QString& path, std::string_view bytes);

}  // namespace formivex
