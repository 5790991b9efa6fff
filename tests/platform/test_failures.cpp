// Every failure worded from its facts: the message of its code with the file, the reason and the
// other values in their places, followed by its cause's. Paths and texts hold "%1" and "%2",
// which must come out as they went in.

#include "platform/failure.h"

#include <QTest>

using namespace ferrowin;

// Q_DECLARE_METATYPE registers Failure with Qt's meta-type system, which QTest::addColumn<Failure>
// and QFETCH need to carry it as a row value.
Q_DECLARE_METATYPE(ferrowin::Failure)

namespace {

// The "%1" and "%2" in these texts check that describe puts values into the message as they are:
// if a text with "%1" were put in first and later values filled in after it, those markers would
// be replaced, and the comparison would fail.
const QString path = QStringLiteral("/g/mod%1folder%2/actor.ltx");
const QString other = QStringLiteral("/p/default_files/actor.ltx.default%1");
const QString folder = QStringLiteral("/g/mod%1folder%2/gamedata/");
const QString reason = QStringLiteral("the disk %2 is full");

// Empty defaults leave a field unset, so each row passes only what its code uses; args are
// positional and fill the message in order.
Failure failure(FailureCode code, QString at = {}, QString why = {}, QStringList args = {})
{
    return {.code = code, .path = std::move(at), .reason = std::move(why), .args = std::move(args)};
}

// The failure of reading `path` for `reason`, and its message.
const Failure unreadable = failure(FailureCode::cannot_read, path, reason);
// Used as the cause's text in every caused_by row below, so a change to the cannot_read wording
// changes the expected text of those rows too.
const QString unreadable_text = "Cannot read \"" + path + "\": " + reason + ".";

} // namespace

class TestFailures : public QObject {
    Q_OBJECT

private slots:
    void describes_every_failure_data();
    void describes_every_failure();
};

// Qt runs describes_every_failure once per row added here; each row gives a failure, the full text
// describe must return, and whether describe_reason returns only the reason field.
void TestFailures::describes_every_failure_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("reason_alone"); // after the file's name, the reason says it all

    using C = FailureCode;
    // One of three rows with reason_alone true: the message is just "Cannot read" or "Cannot
    // write", the quoted path, then the reason, so describe_reason must give failure.reason as it
    // is.
    QTest::newRow("cannot read") << unreadable << unreadable_text << true;
    QTest::newRow("not a regular file")
        << failure(C::not_regular_file, path, "it is a folder, not a file")
        << "Cannot read \"" + path + "\": it is a folder, not a file." << true;
    // The args are byte counts written as MiB with one decimal: 70000000 / 1048576 is about 66.76,
    // so "66.8"; 67108864 / 1048576 is exactly 64, still written "64.0".
    QTest::newRow("too large") << failure(C::too_large, path, {}, {"70000000", "67108864"})
                               << "Cannot read \"" + path +
                                      "\": it is 66.8 MiB large, and no file of its kind is "
                                      "larger than 64.0 MiB."
                               << false;
    // Unlike the byte counts above, these args appear in the message exactly as given.
    QTest::newRow("too many lines")
        << failure(C::too_many_lines, path, {}, {"32768", "32767"})
        << "\"" + path + "\" has 32768 lines; at most 32767 can be read." << false;
    QTest::newRow("cannot write") << failure(C::cannot_write, path, reason)
                                  << "Cannot write \"" + path + "\": " + reason + "." << true;
    // The message also has the path and a reason, but it opens with "The folder", so reason_alone
    // is false and describe_reason must return the whole message.
    QTest::newRow("cannot make a folder")
        << failure(C::cannot_make_folder, folder, reason)
        << "The folder \"" + folder + "\" cannot be made: " + reason + "." << false;
    // No path here: the offending text comes from args[0], and both its "%1" and its character
    // outside Windows-1252 must appear unchanged.
    QTest::newRow("not Windows-1252")
        << failure(C::not_windows_1252, {}, {}, {"line %1 \u2603"})
        << "\"line %1 \u2603\" holds characters that the Windows-1252 code page cannot hold."
        << false;
    QTest::newRow("no longer exists")
        << failure(C::no_longer_exists, path) << "\"" + path + "\" no longer exists." << false;
    QTest::newRow("same file") << failure(C::same_file, path, {}, {other})
                               << "\"" + path + "\" and \"" + other +
                                      "\" are the same file (one is a link to the other); the "
                                      "editor needs them as two files."
                               << false;
    QTest::newRow("missing without a default copy")
        << failure(C::missing_no_default, path, {}, {other})
        << "\"" + path + "\" is missing, and so is its default copy \"" + other +
               "\"; nothing was restored."
        << false;
    QTest::newRow("default copy missing")
        << failure(C::default_copy_missing, other)
        << "The default copy \"" + other + "\" is missing." << false;
    // caused_by makes the message the outer failure's sentence, a blank, then the cause's full
    // message with its final period.
    QTest::newRow("cannot restore")
        << caused_by(failure(C::cannot_restore, path), unreadable)
        << "\"" + path + "\" is missing and cannot be restored. " + unreadable_text << false;
    QTest::newRow("cannot restore from a copy")
        << caused_by(failure(C::cannot_restore_from, path, {}, {other}),
                     failure(C::cannot_write, path, reason))
        << "\"" + path + "\" is missing and cannot be restored from \"" + other +
               "\". Cannot write \"" + path + "\": " + reason + "."
        << false;
    // Here the reason goes in parentheses after the folder from args[0], not after a colon as in
    // cannot_write.
    QTest::newRow("cannot restore a folder")
        << failure(C::cannot_restore_folder, path, reason, {folder})
        << "\"" + path + "\" is missing and cannot be restored: the folder \"" + folder +
               "\" cannot be created (" + reason + ")."
        << false;
    // The second arg is the folder above, named in the parenthesis; it too holds "%1" and "%2"
    // that must stay as written.
    QTest::newRow("no game folder to restore into")
        << failure(C::game_folder_missing, path, {}, {folder, "/g/mod%1folder%2"})
        << "\"" + path + "\" is missing and cannot be restored: the folder \"" + folder +
               "\" cannot be created (\"/g/mod%1folder%2\" does not exist or is not a folder)."
        << false;
    // The order is reversed against the other caused_by rows: the cause's message comes first,
    // then this code's sentence.
    QTest::newRow("unreadable after a restore")
        << caused_by(failure(C::unreadable_after_restore), unreadable)
        << unreadable_text + " It had just been restored from its default copy." << false;
    QTest::newRow("game files not loaded")
        << caused_by(failure(C::game_files_not_loaded), unreadable)
        << "The game files were not loaded. " + unreadable_text << false;
    // Compared with the row above, a file name in args[0] adds a last sentence naming the file
    // that was restored.
    QTest::newRow("game files not loaded, one restored before")
        << caused_by(failure(C::game_files_not_loaded, {}, {}, {"actor.ltx"}), unreadable)
        << "The game files were not loaded. " + unreadable_text +
               " Before that, actor.ltx was restored from its default copy."
        << false;
    QTest::newRow("folder busy") << failure(C::folder_busy, folder)
                                 << "Another Ferrowin window is saving into the folder \"" +
                                        folder + "\" right now."
                                 << false;
    QTest::newRow("changed during a save")
        << failure(C::changed_during_save, path, {}, {"3"})
        << "Another program changed \"" + path + "\" while it was being saved (3 times in a row)."
        << false;
    QTest::newRow("no backup folder")
        << failure(C::no_backup_folder) << "There is no folder for user data to keep a backup in."
        << false;
    QTest::newRow("no backup written")
        << caused_by(failure(C::no_backup_written, folder), failure(C::cannot_write, path, reason))
        << "No backup can be written in \"" + folder + "\". Cannot write \"" + path +
               "\": " + reason + "."
        << false;
    QTest::newRow("backup not renamed")
        << failure(C::backup_not_renamed, folder, {}, {other})
        << "The backup folder \"" + folder + "\" cannot be renamed to \"" + other + "\"." << false;
    QTest::newRow("UTF-16") << failure(C::utf16_file, path)
                            << "\"" + path +
                                   "\" is saved in UTF-16; the editor reads only files in "
                                   "Windows-1252 or UTF-8."
                            << false;
    QTest::newRow("backup without immunities")
        << failure(C::backup_without_immunities, path)
        << "\"" + path + "\" has none of the four immunity sections: this backup is damaged."
        << false;
    QTest::newRow("settings unreadable")
        << caused_by(failure(C::settings_unreadable), unreadable)
        << "The settings file could not be read, so the program starts without its settings. " +
               unreadable_text
        << false;
    // The same code has two wordings: with no args it names only the one file; the next row adds a
    // folder in args[0] and switches to "neither ... nor".
    QTest::newRow("settings not stored, no user folder")
        << failure(C::settings_not_stored, other)
        << "The settings cannot be stored: \"" + other +
               "\" cannot be written. The program goes on with the settings of this run."
        << false;
    QTest::newRow("settings not stored anywhere")
        << failure(C::settings_not_stored, other, {}, {folder})
        << "The settings cannot be stored: neither \"" + other + "\" nor a file in the folder \"" +
               folder + "\" can be written. The program goes on with the settings of this run."
        << false;
    QTest::newRow("settings not written")
        << caused_by(failure(C::settings_not_written), failure(C::cannot_write, path, reason))
        << "The settings file was not written. Cannot write \"" + path + "\": " + reason + "."
        << false;
    QTest::newRow("no language file") << failure(C::no_language_file, {}, {}, {"3"})
                                      << "There is no language file number 3." << false;
    // The language name is carried in the path field and keeps its "%1".
    QTest::newRow("language not applied")
        << caused_by(failure(C::language_not_applied, "Mod%1.lng"), unreadable)
        << "The language \"Mod%1.lng\" was not applied. " + unreadable_text << false;
}

void TestFailures::describes_every_failure()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    QFETCH(bool, reason_alone);

    QCOMPARE(describe(failure), message);
    // With reason_alone false, describe_reason must give the same text as describe.
    QCOMPARE(describe_reason(failure), reason_alone ? failure.reason : message);
}

// QTEST_GUILESS_MAIN runs the test with a QCoreApplication; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFailures)
#include "test_failures.moc"
