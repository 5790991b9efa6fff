/*
 * describe() turns a Failure into a message in the applied language: the code picks a table text,
 * and the failure's path, reason and args fill its places. A nested cause is described recursively
 * and joined on by sentences(). describe_reason() gives only the system's own reason for the four
 * plain file errors and the full message for every other code.
 */
#include "platform/failure.h"

#include "platform/program_texts.h"

#include <QLocale>

namespace ferrowin {

namespace {

QString size_text(const QString& bytes)
{
    // The arg holds a byte count; the C locale with IEC units at one decimal keeps the number's
    // form the same whatever the system locale is.
    return QLocale::c().formattedDataSize(bytes.toLongLong(), 1, QLocale::DataSizeIecFormat);
}

} // namespace

QString describe(const Failure& failure)
{
    const QString& path = failure.path;
    const QString& reason = failure.reason;
    // value() gives an empty string for a missing index, so a failure with fewer args fills those
    // places with empty text.
    const QString first = failure.args.value(0);
    const QString second = failure.args.value(1);
    // The cause is described in full, with its own cause in turn; it is empty when there is none.
    const QString cause = failure.cause ? describe(*failure.cause) : QString();
    // Every message is filled in one pass (arg() with all its values at once): a value that
    // holds "%1" is not read as a place for the next one.
    switch (failure.code) {
    case FailureCode::cannot_read:
    case FailureCode::not_regular_file:
        return text_of("[msg_cannot_read]").arg(path, reason);
    case FailureCode::too_large:
        return text_of("[msg_file_too_large]").arg(path, size_text(first), size_text(second));
    case FailureCode::too_many_lines:
        return text_of("[msg_too_many_lines]").arg(path, first, second);
    case FailureCode::cannot_write:
        return text_of("[msg_cannot_write]").arg(path, reason);
    case FailureCode::write_refused:
        return text_of("[msg_write_refused]").arg(path, reason);
    case FailureCode::cannot_make_folder:
        return text_of("[msg_cannot_make_folder]").arg(path, reason);
    case FailureCode::not_windows_1252:
        return text_of("[msg_not_windows_1252]").arg(first);
    case FailureCode::no_longer_exists:
        return text_of("[msg_no_longer_exists]").arg(path);
    case FailureCode::same_file:
        return text_of("[msg_same_file]").arg(path, first);
    case FailureCode::missing_no_default:
        return text_of("[msg_missing_no_default]").arg(path, first);
    case FailureCode::default_copy_missing:
        return text_of("[msg_default_copy_missing]").arg(path);
    case FailureCode::cannot_restore:
        // When there is no cause, sentences() leaves the restore message alone.
        return sentences({text_of("[msg_cannot_restore]").arg(path), cause});
    case FailureCode::cannot_restore_from:
        return sentences({text_of("[msg_cannot_restore_from]").arg(path, first), cause});
    case FailureCode::cannot_restore_folder:
        return text_of("[msg_cannot_restore_folder]").arg(path, first, reason);
    case FailureCode::game_folder_missing:
        // Uses the cannot_restore_folder text, with a reason built from the second arg in place of
        // the failure's reason.
        return text_of("[msg_cannot_restore_folder]")
            .arg(path, first, text_of("[reason_no_folder]").arg(second));
    case FailureCode::unreadable_after_restore:
        return sentences({cause, text_of("[msg_just_restored]")});
    case FailureCode::game_files_not_loaded:
        // Every arg names something restored before; with none, only the not-loaded message is
        // given.
        return sentences(
            {text_of("[msg_not_loaded]").arg(cause),
             failure.args.isEmpty()
                 ? QString()
                 : text_of("[msg_restored_before]").arg(failure.args.join(QStringLiteral(", ")))});
    case FailureCode::changed_during_save:
        // The first arg is a count: empty or "1" picks the once text, and "3" picks the plural
        // text with 3 filled in.
        return first.isEmpty() || first == QLatin1String("1")
                   ? text_of("[msg_changed_during_save_once]").arg(path)
                   : text_of("[msg_changed_during_save]").arg(path, first);
    case FailureCode::folder_busy:
        return text_of("[msg_folder_busy]").arg(path);
    case FailureCode::folder_busy_elsewhere:
        return text_of("[msg_folder_busy_elsewhere]").arg(path, first, second);
    case FailureCode::no_lock:
        return text_of("[msg_no_lock]").arg(path, reason);
    case FailureCode::no_backup_folder:
        return text_of("[msg_no_backup_folder]");
    case FailureCode::no_backup_written:
        return text_of("[msg_no_backup_written]").arg(path, cause);
    case FailureCode::backup_not_renamed:
        return text_of("[msg_backup_not_renamed]").arg(path, first);
    case FailureCode::utf16_file:
        return text_of("[msg_utf16_file]").arg(path);
    case FailureCode::backup_without_immunities:
        return text_of("[msg_backup_without_immunities]").arg(path);
    case FailureCode::settings_unreadable:
        return text_of("[msg_settings_unreadable]").arg(cause);
    case FailureCode::settings_not_stored:
        // With no args the settings file could not be written; with one, the first arg fills the
        // nowhere reason.
        return text_of("[msg_settings_not_stored]")
            .arg(failure.args.isEmpty() ? text_of("[reason_settings_not_writable]").arg(path)
                                        : text_of("[reason_settings_nowhere]").arg(path, first));
    case FailureCode::settings_not_written:
        return text_of("[msg_settings_not_written]").arg(cause);
    case FailureCode::no_language_file:
        return text_of("[msg_no_language_file]").arg(first);
    case FailureCode::language_not_applied:
        return text_of("[msg_language_not_applied]").arg(path, cause);
    }
    // Reached for a code the switch does not name: the raw reason is given.
    return reason;
}

QString describe_reason(const Failure& failure)
{
    // For these codes the reason alone is given, without the path and message around it.
    switch (failure.code) {
    case FailureCode::cannot_read:
    case FailureCode::not_regular_file:
    case FailureCode::cannot_write:
    case FailureCode::write_refused:
        return failure.reason;
    default:
        return describe(failure);
    }
}

// Empty parts are dropped: {"A.", "", "B."} gives "A. B.", and all-empty parts give an empty
// string.
QString sentences(const QStringList& parts)
{
    QStringList said;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            said << part;
    }
    return said.join(QLatin1Char(' '));
}

} // namespace ferrowin
