#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace ferrowin {

// All functions take a path that native_path() has already turned into a system path.

// The whole content of a file, or a message that names the file and the reason.
Result<QByteArray> read_whole_file(const QString& path);

// The lines of a text file in the ANSI code page; refused when the file holds more than
// max_line_count lines.
Result<QStringList> read_text_lines(const QString& path);

// Replaces the file with `bytes` in one step: written to a temporary file beside it and renamed
// over it, so the file is always either wholly the old one or wholly the new one.
Outcome write_file_atomically(const QString& path, QByteArrayView bytes);

// Writes all of `bytes` and flushes them. A disk that fills up midway accepts only part of a write
// without saying why; writing on until the system refuses gives the reason (errorString()).
bool write_all(QFileDevice& file, QByteArrayView bytes);

// Joins lines with CR LF after each one, encoded in the ANSI code page; refused, naming the
// line, when a line holds a character that the code page cannot hold.
Result<QByteArray> join_ansi_lines(const QStringList& lines);

// Whether a system path names something that exists: a file, a folder or a link.
bool path_exists(const QString& path);

// A reason for the user out of Qt's error text, without a trailing full stop.
QString describe_error(const QString& qt_error);

} // namespace ferrowin
