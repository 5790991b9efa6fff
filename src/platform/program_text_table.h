/*
 * Holds all of the program's wording as one compile-time array of rows. Each row pairs a bracketed
 * key with its built-in German text and a TextForm. The TextForm says how a language file's
 * replacement text is treated and which of the two length limits caps it. The array and both
 * limits are `inline constexpr`, so every source file that includes this header shares one
 * definition, fixed at compile time, with nothing to set up when the program starts. Rows are
 * grouped under comments by the window or dialog that shows them, and a row never names its own
 * position.
 */
#pragma once

// Every text of the program and its built-in (German) wording, one row each: the windows'
// captions, the menus, the labels of the value fields, the status texts, messages, questions,
// tooltips and the dialogs' words. Code reaches a row by its key (TextKey in program_texts.h);
// a language file sets rows by the same keys. A new text is a row here, and a line in every
// shipped language file.

#include <QtGlobal>

namespace ferrowin {

// How a language file's text becomes the text of its row.
enum class TextForm {
    // The default for a row that names no form. It covers every "[msg_…]", "[reason_…]",
    // "[status_…]" and "[tip_…]" row and the help boxes such as "[how_to_use_immunities]". These
    // run to whole sentences, so they take the larger limit: 4000 characters, twenty times a
    // caption's 200.
    text,          // a message or a help text: up to max_help_text characters
    // Captions may still hold placeholders: "[statusbar_values_changed]" is "%1 Werte geändert",
    // and "[set_game_path_window_missing_executable]" names a folder in %1. An "&" in a caption
    // such as "&Datei" or "Aus&wählen" marks the next letter as the keyboard shortcut, as Qt's
    // menus and buttons read it.
    caption,       // a caption of a control: up to max_language_text characters
    // Used for the value fields' labels and the tab and frame names. A language file that gives
    // "Fire" for "[immunities_fire]" yields "Fire: ". The built-in "Feuer" is taken as written, so
    // a built-in row carries whatever ending it should show in its own text.
    caption_colon, // the same, followed by ": " ("Fire: "); the built-in text stands as it is
};

// No caption of the windows is longer; a longer one in a language file is cut there, so that a
// broken or hostile file cannot blow the window up. Messages and the help boxes take more.
inline constexpr qsizetype max_language_text = 200;
// Typed as qsizetype, like max_language_text, so both compare with a QString's size without a
// signed/unsigned conversion. "[msg_language_texts_cut]" puts the two limits into one message as
// %2 and %3, so the wording there must stay true for both numbers.
inline constexpr qsizetype max_help_text = 4000;

// A row of the table. Texts that name a file, a field or a reason hold %1, %2 … for them.
struct ProgramText {
    // The key as the language files spell it, brackets included. That includes the space in "[Jump
    // width]", the capital in "[Standing_stamina]" and "cemical", so a key must not be tidied
    // without changing every language file too. The pointer refers to a string literal with static
    // storage, so it stays valid for the whole run and is never freed.
    const char* key;
    // Contains non-ASCII characters such as "ä", "ß", "×" and "…". These must be decoded as UTF-8:
    // read as Latin-1, "ä" would become two wrong characters and "…" three. Placeholders %1, %2
    // and %3 stand where the calling code puts a file, a field, a count or a reason. A text for
    // one thing and a text for many ("[status_value_saved]" beside "[status_values_saved]") are
    // separate rows, and the code chooses between them.
    const char* german; // UTF-8
    // The default member initializer lets a row give only key and text, as every message row here
    // does. Only rows that are captions name a form explicitly.
    TextForm form = TextForm::text;
};

// Each brace row is aggregate-initialised in member order: key, then German text, then an optional
// form. The array's bound is deduced from the rows, so adding one needs no count to be changed,
// and std::size(program_texts) gives the current number. Being constexpr, every pointer in it
// refers to a string literal, and no row can be changed at run time; a language file's text has to
// be kept elsewhere.
inline constexpr ProgramText program_texts[] = {
    // The main window: menus, tabs, frames, help boxes and the status bar. The odd spellings of
    // some keys are the ones the language files use.
    {"[menu_file]", "&Datei", TextForm::caption},
    {"[menu_file_load]", "&Laden", TextForm::caption},
    {"[menu_file_save]", "&Speichern", TextForm::caption},
    {"[menu_file_default]", "Standard&werte laden", TextForm::caption},
    {"[menu_file_restore_backup]", "Sicherung wieder&herstellen…", TextForm::caption},
    {"[menu_file_end]", "Programm &beenden", TextForm::caption},
    {"[menu_options]", "&Optionen", TextForm::caption},
    {"[menu_options_gamepath]", "Spielordner &wählen…", TextForm::caption},
    {"[menu_options_language]", "&Sprache", TextForm::caption},
    {"[menu_options_display_as]", "&Anzeige", TextForm::caption},
    {"[menu_options_display_as_percent]", "&Prozent", TextForm::caption},
    {"[menu_options_display_as_multiplicator]", "&Multiplikator", TextForm::caption},
    {"[tab_name1]", "Charakter - &Widerstände", TextForm::caption_colon},
    {"[tab_name2]", "Charakter - &Bewegungen", TextForm::caption_colon},
    {"[frame_name1]", "Hilfe", TextForm::caption_colon},
    {"[how_to_use_immunities]",
     "Jeder Wert ist ein Schadensmultiplikator für den jeweiligen Schwierigkeitsgrad: 1 = voller "
     "Schaden, 0 = kein Schaden, 0.8 = 80 % des Schadens. Unter Optionen > Anzeige > Prozent "
     "werden die Werte stattdessen als Schutz in Prozent gezeigt (100 - 100 × Multiplikator: 20 "
     "heißt 20 % weniger Schaden); Speichern schreibt immer Multiplikatoren. Datei > Speichern "
     "schreibt die Werte in die Spieldateien, Datei > Laden liest sie erneut ein."},
    // The count of changed fields at the right of the status bar: "%1" stands for the count; the
    // second text is for a single field.
    {"[statusbar_values_changed]", "%1 Werte geändert", TextForm::caption},
    {"[statusbar_value_changed]", "1 Wert geändert", TextForm::caption},
    // What the status bar says after a command, in whole sentences: the game folder (%1) a Load
    // read, a game file (%1) that was missing and the copy (%2) it was restored from, how many
    // values a Save wrote (%1) into which files (%2), and the default copy (%1) Load default
    // values read. A tooltip names the first backup where the default values come from it, and
    // what a file holds (%1) where that is no number.
    {"[status_files_loaded]", "actor.ltx und system.ltx aus %1 geladen."},
    {"[status_file_restored_from_default]",
     "%1 fehlte und wurde aus seiner Standardkopie %2 wiederhergestellt."},
    {"[status_file_restored_from_backup]",
     "%1 fehlte und wurde aus der ersten Sicherung dieses Spielordners wiederhergestellt, %2."},
    {"[status_value_saved]", "1 Wert in %1 gespeichert."},
    {"[status_values_saved]", "%1 Werte in %2 gespeichert."},
    {"[status_defaults_from_copy]",
     "Standardwerte aus der Standardkopie %1 geladen; Speichern schreibt sie in die Spieldateien."},
    {"[tip_first_backup_value]", "Erste Sicherung: %1"},
    {"[tip_file_holds_no_number]",
     "Die Datei hat hier %1, keine Zahl; daher wird dieser Wert nicht in Prozent gezeigt."},
    {"[tip_no_percent]", "Dieser Wert ist keine Zahl und wird daher nicht in Prozent gezeigt."},
    {"[frame_name2]", "Hilfe", TextForm::caption_colon},
    {"[how_to_use_movements]",
     "Tragegrenzen in kg (das max. Tragegewicht wird in actor.ltx und system.ltx geschrieben). "
     "Geschwindigkeiten sind Faktoren relativ zur normalen Geschwindigkeit. Modifikatoren der "
     "Regeneration gelten pro Sekunde und sind meist negativ (sie bauen ab). Dazu Schadensraten "
     "und Ausdauerkosten (im Stand meist negativ: dort erholt sich die Ausdauer). Werte werden "
     "gespeichert, wie sie eingegeben wurden, ohne Leerzeichen davor und danach; ein "
     "Dezimalkomma schreibt Speichern als Punkt (aus 0,5 wird 0.5)."},
    {"[frame_name3]", "Modifikatoren der Regeneration", TextForm::caption_colon},
    // The labels of the value fields (the value catalogue's rows name them). An immunity's label
    // names its row in all four difficulty frames; "cemical" is how the language files spell it.
    {"[immunities_fire]", "Feuer", TextForm::caption_colon},
    {"[immunities_strike]", "Schlag", TextForm::caption_colon},
    {"[immunities_shock]", "Schock", TextForm::caption_colon},
    {"[immunities_wound]", "Wunde", TextForm::caption_colon},
    {"[immunities_radiation]", "Strahlung", TextForm::caption_colon},
    {"[immunities_telepatic]", "Telepathie", TextForm::caption_colon},
    {"[immunities_cemical_burn]", "Chemie", TextForm::caption_colon},
    {"[immunities_explosion]", "Explosion", TextForm::caption_colon},
    {"[immunities_fire_wound]", "Schusswunden", TextForm::caption_colon},
    {"[weight_limit]", "Max. Tragegewicht (in kg)", TextForm::caption_colon},
    {"[weight_limit_walk]", "Max. Laufgewicht (in kg)", TextForm::caption_colon},
    {"[sprint_speed]", "Sprintgeschwindigkeit", TextForm::caption_colon},
    {"[run_speed]", "Laufgeschwindigkeit", TextForm::caption_colon},
    {"[run_back_speed]", "Laufgeschwindigkeit (rück.)", TextForm::caption_colon},
    {"[walk_back_speed]", "Gehgeschwindigkeit (rück.)", TextForm::caption_colon},
    {"[crouch_speed]", "Kriechgeschwindigkeit", TextForm::caption_colon},
    {"[climb_speed]", "Klettergeschwindigkeit", TextForm::caption_colon},
    {"[Jump width]", "Sprungweite", TextForm::caption_colon},
    {"[regeneration_radiation]", "Strahlung", TextForm::caption_colon},
    {"[regeneration_morale]", "Moral", TextForm::caption_colon},
    {"[regeneration_mental_health]", "Mentale Gesundheit", TextForm::caption_colon},
    // Field 48 shows the radiation damage and field 49 the bleeding; their keys cross.
    {"[damage_wound]", "Schaden durch Strahlung", TextForm::caption_colon},
    {"[damage_radiation]", "Schaden durch Blutung", TextForm::caption_colon},
    {"[jump_stamina_in_max_weight]", "Sprung - (innerhalb des max. Tragegewichts)",
     TextForm::caption_colon},
    {"[jump_stamina_out_max_weight]", "Sprung - (außerhalb des max. Tragegewichts)",
     TextForm::caption_colon},
    {"[jump_stamina_out_max_weight_walk]", "Sprung - (außerhalb des max. Laufgewichts)",
     TextForm::caption_colon},
    {"[Standing_stamina]", "Im Stand - (normalerweise negativ)", TextForm::caption_colon},
    {"[walking_stamina_in_max_weight]", "Gehen - (innerhalb des max. Tragegewichts)",
     TextForm::caption_colon},
    {"[walking_stamina_out_max_weight]", "Gehen - (außerhalb des max. Tragegewichts)",
     TextForm::caption_colon},
    {"[walking_stamina_out_max_weight_walk]", "Gehen - (außerhalb des max. Laufgewichts)",
     TextForm::caption_colon},
    // The game folder dialog, and the message for a folder it refuses with the line after it
    // that names the folder (%1).
    {"[set_game_path_window_caption]", "Spielordner wählen…", TextForm::caption},
    {"[set_game_path_window_button1]", "Aus&wählen", TextForm::caption},
    {"[set_game_path_window_button2]", "&Abbrechen", TextForm::caption},
    {"[set_game_path_window_message]", "Bitte den Installationsordner des Spiels wählen.",
     TextForm::caption},
    {"[set_game_path_window_missing_executable]", "\"%1\" enthält kein bin\\XR_3DA.exe.",
     TextForm::caption},
    {"[set_game_path_window_hint]",
     "Wählen Sie den Ordner des Spiels: den, der bin\\XR_3DA.exe enthält.", TextForm::caption},
    {"[set_game_path_window_found]", "Gefundene Installationen:", TextForm::caption},
    {"[set_game_path_window_none_found]", "Keine Installation des Spiels gefunden.",
     TextForm::caption},
    // What to do after the refusal when the folder lies inside a game folder (%1), instead of
    // the text above.
    {"[set_game_path_window_inside_game]", "Er liegt im Spielordner \"%1\".", TextForm::caption},

    // Messages, questions, tooltips and the other dialogs.
    {"[msg_list_and]", "%1 und %2"},
    {"[msg_no_line]", "(keine Zeile)"},
    {"[msg_empty_value]", "(leer)"},
    {"[msg_could_not_be_written]", "\"%1\" konnte nicht geschrieben werden: %2."},
    {"[msg_nothing_saved_because]", "Nichts wurde gespeichert. %1"},
    {"[msg_put_back]", "%1 war schon ersetzt und wurde wiederhergestellt, wie es war."},
    {"[msg_unchanged_one]", "%1 ist unverändert."},
    {"[msg_unchanged_many]", "%1 sind unverändert."},
    {"[msg_left_new]",
     "\"%1\" enthält die neuen Werte und konnte nicht zurückgesetzt werden (%2)."},
    {"[msg_partial_save_one]", "Nur ein Teil wurde gespeichert. %1 %2 %3 wurde NICHT gespeichert "
                               "und enthält noch die alten Werte."},
    {"[msg_partial_save_many]", "Nur ein Teil wurde gespeichert. %1 %2 %3 wurden NICHT gespeichert "
                                "und enthalten noch die alten Werte."},
    {"[msg_nothing_saved]", "Nichts wurde gespeichert: %1"},
    {"[msg_load_first]", "die Spieldateien wurden nicht geladen. Bitte zuerst laden (Menü Datei)."},
    {"[msg_field_empty]", "%1 (leer)"},
    {"[msg_fields_no_number]", "diese geänderten Felder enthalten keine Zahl: %1."},
    {"[status_nothing_differs]",
     "Kein Wert weicht von den Spieldateien ab; nichts wurde geschrieben."},
    {"[msg_save_does_not_recreate]", "Speichern legt keine Spieldateien neu an; Laden stellt eine "
                                     "fehlende aus ihrer Standardkopie wieder her."},
    {"[msg_conflict]", "%1 (%2): beim Laden %3, auf der Platte %4, im Fenster %5"},
    {"[msg_lines_removed]",
     "ein anderes Programm hat die Zeilen dieser geänderten Felder aus den Spieldateien entfernt: "
     "%1. Bitte die Dateien neu laden, um sie so zu sehen, wie sie jetzt sind."},
    {"[question_changed_by_another_program]",
     "Ein anderes Programm hat diese Werte in den Spieldateien seit dem Laden geändert:"},
    {"[question_overwrite]", "Mit den Werten im Fenster überschreiben?"},
    {"[button_overwrite]", "Überschreiben"},
    {"[button_cancel]", "Abbrechen"},
    {"[status_save_cancelled]", "Speichern abgebrochen; nichts wurde geschrieben."},
    {"[status_already_saved]",
     "Die Spieldateien enthalten diese Werte schon; nichts wurde geschrieben."},
    {"[msg_interrupted_save_cleaned]",
     "Ein früheres Speichern in diesen Ordner wurde unterbrochen. Was es neben den Spieldateien "
     "hinterlassen hatte, wurde entfernt: %1."},
    {"[msg_nameless_note_removed]",
     "Ein früheres Speichern in diesen Ordner wurde unterbrochen. Seine Notiz nennt keine Dateien, "
     "daher wurde nichts entfernt."},
    {"[msg_interrupted_export_cleaned]",
     "Ein früheres Exportieren wurde unterbrochen. Seine temporäre Datei wurde "
     "entfernt: %1."},
    {"[msg_save_was_killed]", "Ein Speichern in \"%1\" wurde unterbrochen. Die neuen Werte stehen "
                              "in: %2. Die alten Werte stehen in: %3. Die Sicherung von kurz vor "
                              "diesem Speichern ist zum Wiederherstellen ausgewählt."},
    {"[msg_save_was_killed_window_tells]",
     "ein Speichern in \"%1\" wurde unterbrochen. Die neuen Werte stehen in: %2. Die "
     "alten Werte stehen in: %3. Der nächste Start des Fensters bietet die Sicherung "
     "von kurz vor diesem Speichern zum Wiederherstellen an."},
    {"[msg_no_file]", "keiner Datei"},
    {"[msg_no_save_without_backup]",
     "Nichts wurde gespeichert: Die Sicherung der Spieldateien konnte nicht geschrieben werden, "
     "und ohne Sicherung speichert der Editor nie."},
    {"[msg_owner_not_kept_one]",
     "Die Werte wurden gespeichert, aber %1 gehört jetzt %2: Nur der Administrator (root) kann "
     "eine Datei speichern und einen anderen Benutzer als Besitzer behalten."},
    {"[msg_owner_not_kept_many]",
     "Die Werte wurden gespeichert, aber %1 gehören jetzt %2: Nur der Administrator (root) kann "
     "eine Datei speichern und einen anderen Benutzer als Besitzer behalten."},
    {"[msg_other_names_keep_old_one]",
     "%1 hat weitere Namen (harte Links). Die neuen Werte stehen unter diesem Namen, "
     "den das Spiel liest; die anderen Namen zeigen weiter die alten Werte."},
    {"[msg_other_names_keep_old_many]",
     "%1 haben weitere Namen (harte Links). Die neuen Werte stehen unter diesen Namen, "
     "die das Spiel liest; die anderen Namen zeigen weiter die alten Werte."},
    {"[msg_not_loaded]", "Die Spieldateien wurden nicht geladen. %1"},
    {"[msg_restored_before]", "Zuvor wurde %1 aus seiner Standardkopie wiederhergestellt."},
    {"[msg_restored_from_backup]",
     "Die Spieldatei %1 fehlte. Es gibt keine Standardkopie, daher wurde sie aus der ersten "
     "Sicherung dieses Spielordners wiederhergestellt, %2."},
    {"[msg_restored_from_default]",
     "Die Spieldatei %1 fehlte. Sie wurde aus ihrer Standardkopie %2 wiederhergestellt."},
    {"[msg_no_section]",
     "actor.ltx hat keinen Abschnitt %1, daher können diese Immunitäten nicht bearbeitet werden."},
    {"[tip_stand_in_section]", "Gelesen aus dem Abschnitt %1 von actor.ltx, der für %2 einsteht."},
    {"[tip_files_disagree]",
     "Die Dateien sind sich uneins: actor.ltx hat max_item_mass = %1, system.ltx hat max_weight = "
     "%2. Speichern lässt beide, wie sie sind, bis dieser Wert geändert oder neu eingetippt wird; "
     "dann schreibt es ihn in beide."},
    {"[tip_whole_value]", "Der ganze Wert: %1"},
    {"[tip_field_empty]",
     "Das Feld ist leer. Ein geänderter Wert muss eine Zahl sein, etwa 0.5, -2 oder 1e-3."},
    {"[tip_not_a_number]",
     "\"%1\" ist keine Zahl. Ein geänderter Wert muss eine Zahl sein, etwa 0.5, -2 oder 1e-3."},
    {"[msg_no_game_folder]", "Es wurde noch kein Spielordner gewählt (Menü Optionen)."},
    {"[msg_values_shown_unchanged]", "Die angezeigten Werte sind unverändert."},
    {"[msg_defaults_need_load]",
     "Die Standardwerte wurden nicht geladen: Die Spieldateien sind noch nicht geladen."},
    {"[msg_defaults_not_loaded]",
     "Die Standardwerte wurden nicht geladen; die angezeigten Werte sind unverändert."},
    {"[status_defaults_from_backup]",
     "Standardwerte aus der ersten Sicherung dieses Spielordners (%1) geladen, wie er vor dem "
     "ersten Speichern mit dem Editor war; Speichern schreibt sie in die Spieldateien."},
    {"[msg_defaults_lacking]",
     "Die Standardkopie hat keinen Wert für diese Felder, sie behalten ihren: %1."},
    {"[msg_no_multipliers]", "Die Werte können nicht als Multiplikatoren gezeigt werden: Diese "
                             "Felder enthalten keine Zahl: %1. Nichts wurde geändert."},
    {"[tip_no_section]", "actor.ltx hat keinen Abschnitt %1."},
    {"[tip_no_line_in_section]", "Der Abschnitt %1 von actor.ltx hat keine Zeile %2."},
    {"[tip_no_line]", "actor.ltx hat keine Zeile %1."},
    {"[tip_stored_in]", "Gespeichert in %1"},
    {"[tip_loaded_value]", "Beim letzten Laden: %1"},
    {"[tip_default_value]", "Standardkopie: %1"},
    {"[tip_as_percent]", "Als Prozent: %1"},
    {"[tip_as_multiplier]", "Als Multiplikator: %1"},
    // Values outside their usual range: the mark's tooltip (%1: the range), the ranges, a value
    // as the Save's question names it (%1: the field, %2: its value, %3: its range), the question,
    // and the command line's option that answers it.
    {"[tip_unusual_value]",
     "Ein ungewöhnlicher Wert (üblich: %1); Speichern fragt, bevor es einen geänderten schreibt."},
    {"[usual_range]", "%1 bis %2"},
    {"[usual_range_from]", "%1 oder mehr"},
    {"[usual_range_up_to]", "%1 oder weniger"},
    {"[unusual_value]", "%1: %2 (üblich: %3)"},
    {"[question_unusual_values]", "Diese Werte liegen außerhalb ihres üblichen Bereichs:"},
    {"[question_save_anyway]", "Trotzdem speichern?"},
    {"[button_save_anyway]", "Trotzdem speichern"},
    {"[cli_accept_unusual_needs_save]", "--accept-unusual gehört zu --save"},
    {"[cli_help_accept_unusual]",
     "speichert auch Werte außerhalb ihres üblichen Bereichs, wo das Fenster fragen würde."},
    {"[msg_game_folder_gone]", "Der in den Einstellungen genannte Spielordner \"%1\" existiert "
                               "nicht. Bitte den Ordner des Spiels wählen."},
    {"[msg_language_texts_cut]",
     "Die Sprachdatei \"%1\" hat Texte, die länger sind, als ein Fenster zeigen kann (%2 Zeichen, "
     "%3 für einen Hilfetext); sie werden dort gekürzt gezeigt."},
    {"[button_discard]", "Änderungen verwerfen"},
    {"[msg_folder_not_taken]", "Der Ordner \"%1\" wurde nicht übernommen. %2"},
    {"[msg_no_backups_not_loaded]",
     "Es sind keine Spieldateien geladen, daher gibt es keine Sicherungen zum Wiederherstellen."},
    {"[msg_no_backups_yet]", "Es gibt noch keine Sicherung der Spieldateien von \"%1\": Der Editor "
                             "legt vor jedem Speichern eine an."},
    {"[msg_backup_not_restored]", "Die Sicherung vom %1 wurde nicht wiederhergestellt."},
    // What a command would lose of the values the user changed and has not saved: the first two
    // say how many ("%1" the count, "%2" the folder; the first is for a single value), one of the
    // others what is asked.
    {"[question_unsaved_one]", "1 geänderter Wert von \"%1\" ist nicht gespeichert."},
    {"[question_unsaved_many]", "%1 geänderte Werte von \"%2\" sind nicht gespeichert."},
    {"[question_save_before_closing]", "Vor dem Beenden speichern?"},
    {"[question_save_before_folder]", "Vor dem Wechsel zum Spielordner \"%1\" speichern?"},
    {"[question_save_before_restore]", "Vor dem Wiederherstellen der Sicherung vom %1 speichern?"},
    {"[question_load_discards]",
     "Laden liest die Spieldateien neu ein und verwirft die geänderten Werte."},
    {"[question_defaults_discard]", "Standardwerte laden verwirft die geänderten Werte."},
    {"[button_save]", "Speichern"},
    {"[menu_options_recent]", "&Zuletzt verwendete Spielordner"},
    {"[msg_restore_no_backup]",
     "Die Sicherung der Dateien, die es ersetzen würde, konnte nicht geschrieben werden."},
    {"[status_already_as_backup]", "Die Spieldateien sind schon wie in der Sicherung vom %1."},
    {"[status_restored_backup]",
     "Die Spieldateien wurden aus der Sicherung vom %1 wiederhergestellt."},
    {"[msg_file_too_large]", "\"%1\" kann nicht gelesen werden: Die Datei ist %2 groß, und keine "
                             "Datei ihrer Art ist größer als %3."},
    {"[reason_none_given]", "das System nannte keinen Grund"},
    {"[reason_permission_denied]", "keine Berechtigung"},
    {"[reason_no_such_file]", "Datei oder Ordner nicht vorhanden"},
    {"[reason_disk_full]", "der Datenträger ist voll"},
    {"[reason_read_only]", "der Datenträger ist schreibgeschützt"},
    {"[reason_in_use]", "die Datei wird von einem anderen Programm benutzt"},
    {"[reason_io_error]",
     "der Datenträger konnte nicht gelesen oder beschrieben werden (Ein-/Ausgabefehler)"},
    {"[reason_user_who_saved]", "dem Benutzer, der gespeichert hat"},
    {"[msg_cannot_read]", "\"%1\" kann nicht gelesen werden: %2."},
    {"[reason_is_folder]", "es ist ein Ordner, keine Datei"},
    {"[reason_is_pipe]", "es ist eine benannte Pipe, keine Datei"},
    {"[reason_is_device]", "es ist ein Gerät, keine Datei"},
    {"[reason_not_regular]", "es ist keine gewöhnliche Datei"},
    {"[reason_is_socket]", "es ist ein Socket, keine Datei"},
    {"[reason_dangling_link]", "es ist ein Verweis auf \"%1\", das es nicht gibt"},
    {"[msg_too_many_lines]", "\"%1\" hat %2 Zeilen; höchstens %3 können gelesen werden."},
    {"[msg_cannot_make_folder]", "Der Ordner \"%1\" kann nicht angelegt werden: %2."},
    {"[reason_file_in_the_way]", "eine Datei dieses Namens ist im Weg"},
    {"[msg_cannot_write]", "\"%1\" kann nicht geschrieben werden: %2."},
    {"[msg_write_refused]", "\"%1\" wird nicht geschrieben: %2."},
    {"[msg_not_windows_1252]",
     "\"%1\" enthält Zeichen, die die Codepage Windows-1252 nicht darstellen kann."},
    {"[reason_old_content_unknown]", "ihr alter Inhalt ist nicht bekannt"},
    {"[msg_missing_no_default]",
     "\"%1\" fehlt, und ebenso seine Standardkopie \"%2\"; nichts wurde wiederhergestellt."},
    {"[msg_just_restored]", "Sie war gerade aus ihrer Standardkopie wiederhergestellt worden."},
    {"[msg_no_longer_exists]", "\"%1\" existiert nicht mehr."},
    {"[msg_same_file]", "\"%1\" und \"%2\" sind dieselbe Datei (eine ist ein Verweis auf die "
                        "andere); der Editor braucht sie als zwei Dateien."},
    {"[reason_no_folder]", "\"%1\" existiert nicht oder ist kein Ordner"},
    {"[reason_denied_or_read_only]",
     "keine Berechtigung, oder der Datenträger ist schreibgeschützt"},
    {"[msg_cannot_restore_folder]", "\"%1\" fehlt und kann nicht wiederhergestellt werden: Der "
                                    "Ordner \"%2\" kann nicht angelegt werden (%3)."},
    {"[msg_cannot_restore]", "\"%1\" fehlt und kann nicht wiederhergestellt werden."},
    {"[msg_cannot_restore_from]",
     "\"%1\" fehlt und kann nicht aus \"%2\" wiederhergestellt werden."},
    {"[msg_default_copy_missing]", "Die Standardkopie \"%1\" fehlt."},
    {"[reason_gone_no_create]",
     "sie existiert nicht mehr, und Speichern legt keine Spieldateien an"},
    {"[msg_no_backup_folder]",
     "Es gibt keinen Ordner für Benutzerdaten, in dem eine Sicherung liegen könnte."},
    {"[msg_no_backup_written]", "In \"%1\" kann keine Sicherung geschrieben werden. %2"},
    {"[msg_backup_not_renamed]",
     "Der Sicherungsordner \"%1\" kann nicht in \"%2\" umbenannt werden."},
    {"[msg_settings_unreadable]", "Die Einstellungsdatei konnte nicht gelesen werden, daher "
                                  "startet das Programm ohne ihre Einstellungen. %1"},
    {"[reason_settings_not_writable]", "\"%1\" kann nicht geschrieben werden"},
    {"[reason_settings_nowhere]",
     "weder \"%1\" noch eine Datei im Ordner \"%2\" kann geschrieben werden"},
    {"[msg_folder_busy]", "Ein anderes Ferrowin-Fenster speichert gerade in den Ordner \"%1\"."},
    {"[msg_folder_busy_elsewhere]",
     "Ferrowin auf dem Rechner \"%2\" speichert gerade in den Ordner \"%1\" "
     "(Sperrdatei \"%3\"). Eine Sperre, die zehn Minuten lang nicht erneuert wurde, "
     "wird übernommen."},
    {"[msg_no_lock]",
     "Im Ordner für die Sperren \"%1\" kann keine Sperre angelegt werden: %2. Ohne die "
     "Sperre des Spielordners, die zwei Fenster davon abhält, zugleich in ihn zu "
     "schreiben, wird nie gespeichert oder wiederhergestellt."},
    {"[msg_changed_during_save]",
     "Ein anderes Programm hat \"%1\" geändert, während es gespeichert "
     "wurde (%2-mal nacheinander)."},
    {"[msg_backup_without_immunities]",
     "\"%1\" hat keinen der vier Abschnitte der Immunitäten: Diese Sicherung ist beschädigt."},
    {"[restore_damaged]", "beschädigt, kann nicht zurückgeholt werden"},
    {"[msg_utf16_file]", "\"%1\" ist in UTF-16 gespeichert; der Editor liest nur Dateien in "
                         "Windows-1252 oder UTF-8."},
    {"[restore_other_places]", "Andere Orte mit dem Namen dieses Ordners:"},
    {"[msg_settings_left_alone]",
     "Das Programm arbeitet mit seinen eingebauten Einstellungen und ändert die Datei nicht."},
    {"[question_restore_lacking]",
     "Der Sicherung fehlen Werte, die die Spieldateien jetzt haben: %1. Nach dem Zurückholen "
     "fehlen sie auch in den Spieldateien. Trotzdem zurückholen?"},
    {"[msg_settings_not_stored]", "Die Einstellungen können nicht gespeichert werden: %1. Das "
                                  "Programm arbeitet mit den Einstellungen dieser Sitzung weiter."},
    {"[msg_settings_not_written]", "Die Einstellungsdatei wurde nicht geschrieben. %1"},
    {"[msg_no_language_file]", "Es gibt keine Sprachdatei Nummer %1."},
    {"[msg_language_not_applied]", "Die Sprache \"%1\" wurde nicht übernommen. %2"},
    {"[msg_folder_does_not_exist]", "Der Ordner \"%1\" existiert nicht."},
    {"[msg_file_not_folder]", "\"%1\" ist eine Datei, kein Ordner."},
    {"[msg_folder_cannot_be_opened]", "Der Ordner \"%1\" kann nicht geöffnet werden."},
    {"[menu_about]", "&Über"},
    {"[frame_stamina_costs]", "Ausdauer (Kosten)"},
    {"[note_character_values]",
     "Dieser Bereich ist noch im Aufbau. Die Charakterdatei enthält weitere Optionen, deren genaue "
     "Wirkung ich nicht kenne. Wer etwas über die Variablen in actor.ltx weiß, gebe mir bitte "
     "einen Hinweis :) "},
    {"[about_version]", "Version %1"},
    {"[about_caption]", "Über Ferrowin"},
    {"[about_contact]", "Kontakt - %1 (nur Englisch und Deutsch)"},
    {"[about_description]",
     "Damit lassen sich die Immunitäten, das Tragegewicht und die Bewegungen des Charakters "
     "ändern. Benutzung auf eigene Gefahr. Es sollte aber nichts schiefgehen :)"},
    {"[about_notice]",
     "Darf unverändert weitergegeben werden. Vor jedem Speichern werden die Spieldateien in %1 "
     "gesichert; Datei > Sicherung wiederherstellen holt sie zurück. Bitte jeden Fehler mit den "
     "Schritten melden, die zu ihm geführt haben."},
    {"[restore_unreadable]", "nicht lesbar"},
    {"[restore_same_values]", "dieselben Werte wie jetzt"},
    {"[restore_one_differs]", "1 Wert weicht von jetzt ab"},
    {"[restore_many_differ]", "%1 Werte weichen von jetzt ab"},
    {"[restore_first_backup]", "das Spiel, wie es vor dem ersten Speichern war"},
    {"[restore_caption]", "Sicherung wiederherstellen"},
    {"[restore_intro]", "Vor jedem Speichern bewahrt der Editor die Spieldateien auf, wie sie "
                        "waren. Wählen Sie den Stand, der zurückkommen soll:"},
    {"[restore_button]", "&Wiederherstellen"},
    // Below the list: what a restore of the highlighted backup changes, a value a line, and how
    // many more there are than the lines show.
    {"[restore_changes]", "Wiederherstellen ändert:"},
    {"[restore_more_changes]", "… und %1 weitere"},
    {"[context_menu_undo]", "&Rückgängig"},
    {"[context_menu_redo]", "Wieder&herstellen"},
    {"[context_menu_cut]", "&Ausschneiden"},
    {"[context_menu_copy]", "&Kopieren"},
    {"[context_menu_paste]", "Einf&ügen"},
    {"[context_menu_delete]", "Löschen"},
    {"[context_menu_select_all]", "Alles auswählen"},
    {"[scroll_here]", "Hierher scrollen"},
    {"[scroll_top]", "Anfang"},
    {"[scroll_bottom]", "Ende"},
    {"[scroll_left_edge]", "Linker Rand"},
    {"[scroll_right_edge]", "Rechter Rand"},
    {"[scroll_page_up]", "Eine Seite nach oben"},
    {"[scroll_page_down]", "Eine Seite nach unten"},
    {"[scroll_page_left]", "Eine Seite nach links"},
    {"[scroll_page_right]", "Eine Seite nach rechts"},
    {"[scroll_up]", "Nach oben scrollen"},
    {"[scroll_down]", "Nach unten scrollen"},
    {"[scroll_left]", "Nach links scrollen"},
    {"[scroll_right]", "Nach rechts scrollen"},
    {"[key_name_ctrl]", "Strg"},
    {"[key_name_shift]", "Umschalt"},
    {"[key_name_alt]", "Alt"},
    {"[restore_not_compared]", "nicht vergleichbar: die Spieldateien sind jetzt nicht lesbar"},
    {"[msg_backup_lost_its_files]",
     "Der Sicherungsordner \"%1\" enthält keine der beiden Spieldateien mehr."},
    // Moving values: export, import, taking a backup's values, and the command line.
    {"[menu_file_export_values]", "Werte e&xportieren…"},
    {"[menu_file_import_values]", "Werte &importieren…"},
    {"[restore_take_values]", "&Nur Werte übernehmen"},
    {"[export_values_caption]", "Werte exportieren"},
    {"[import_values_caption]", "Werte importieren"},
    {"[values_file_filter]", "Werte und Spieldateien (*.ltx)"},
    {"[all_files_filter]", "Alle Dateien (*)"},
    {"[msg_values_not_exported]", "Die Werte wurden nicht exportiert: %1"},
    {"[msg_nothing_to_export]", "kein Feld enthält eine Zahl, die exportiert werden könnte."},
    {"[status_values_exported]", "%1 Werte nach %2 exportiert."},
    {"[msg_export_left_out]",
     "Nicht exportiert, weil leer, keine Zahl oder ohne Zeile in den Spieldateien: %1."},
    {"[reason_export_game_file]", "das ist die Spieldatei \"%1\" oder ein Name, unter dem der "
                                  "Editor sie findet; ein Export ersetzt nie eine Spieldatei"},
    {"[reason_export_default_files]", "es liegt im Ordner der Standardkopien \"%1\""},
    {"[reason_export_own_file]", "das ist \"%1\", eine Datei des Editors selbst"},
    {"[reason_export_own_folder]",
     "es liegt in \"%1\", einem Ordner, den der Editor für sich selbst führt"},
    {"[question_replace_file]", "\"%1\" gibt es schon. Durch die exportierten Werte ersetzen?"},
    {"[button_replace]", "Ersetzen"},
    {"[msg_values_not_taken]", "Es wurden keine Werte übernommen: %1"},
    {"[msg_no_values_in]", "in %1 steht keiner der Werte des Editors."},
    {"[values_from_backup]", "der Sicherung vom %1"},
    {"[msg_values_lacking]", "Keine Zeile in %1 für diese Felder; sie behalten ihren Wert: %2."},
    {"[msg_values_no_number]", "Keine Zahl in %1 für diese Felder; sie behalten ihren Wert: %2."},
    {"[msg_values_no_line_here]", "Die Spieldateien haben keine Zeile für diese Felder; ihr Wert "
                                  "aus %1 wurde nicht übernommen: %2."},
    {"[question_values_replace]", "Die Werte aus %1 ersetzen sie."},
    {"[button_take_values]", "Werte übernehmen"},
    {"[status_values_taken]",
     "%1 Werte aus %2 übernommen; in die Spieldateien kommen sie erst beim Speichern."},
    {"[cli_no_game_folder]", "Es ist kein Spielordner gewählt: Bitte --game DIR angeben oder im "
                             "Fenster einen Spielordner wählen."},
    {"[cli_not_a_folder]", "Der Spielordner \"%1\" ist kein Ordner."},
    {"[cli_game_file_missing]",
     "\"%1\" fehlt. Über die Befehlszeile legt der Editor keine Dateien im Spielordner an; im "
     "Fenster wird eine fehlende Spieldatei wiederhergestellt."},
    {"[cli_would_ask]", "Hier würde das Fenster fragen; es wurde nichts geschrieben."},
    {"[cli_no_changes]", "Kein Wert würde sich ändern."},
    {"[cli_wrong_usage]", "Falscher Aufruf: %1 (ferrowin --help zeigt, wie es geht)."},
    {"[cli_needs_argument]", "%1 braucht einen Namen dahinter"},
    {"[cli_unknown_option]", "\"%1\" ist keine Angabe des Editors"},
    {"[cli_twice]", "%1 steht mehr als einmal da"},
    {"[cli_no_command]", "--export FILE oder --import FILE fehlt"},
    {"[cli_both_commands]", "--export und --import gehen nicht zusammen"},
    {"[cli_save_needs_import]", "--save gehört zu --import"},
    {"[cli_help_intro]", "Werte ohne Fenster übertragen:"},
    {"[cli_help_export]", "schreibt die Werte der Spieldateien von DIR (sonst des Spielordners aus "
                          "den Einstellungen) in FILE."},
    {"[cli_help_import]", "zeigt je Zeile, welcher Wert aus FILE sich ändern würde (Feld, alt, "
                          "neu), und schreibt nichts."},
    {"[cli_help_save]", "speichert sie dazu wie Speichern im Fenster: mit Sicherung, nur diese "
                        "Werte, beide Dateien oder keine."},
    {"[cli_help_exit]", "Rückgabewert: 0 erledigt, 1 abgelehnt oder fehlgeschlagen (der Grund "
                        "steht in stderr), 2 falscher Aufruf."},

    // Every start speaks the chosen language; the folder dialog and the command line refuse a
    // folder alike.
    {"[msg_game_folder_lost_executable]",
     "Der in den Einstellungen genannte Spielordner \"%1\" enthält kein bin\\XR_3DA.exe mehr. "
     "Bitte den Ordner des Spiels wählen."},
    {"[msg_no_game_folder_ends]",
     "Ohne Spielordner kann Ferrowin nicht weiterarbeiten und wird beendet."},
    {"[button_take_game_folder]", "&Spielordner übernehmen"},
    {"[cli_help_game]",
     "der Spielordner; ohne diese Angabe der Spielordner aus den Einstellungen."},
    // A file that cannot be written because it (%1: the user) or its folder (%1, %2: the user) is
    // read-only for the user, with what to do.
    {"[reason_file_read_only]",
     "die Datei ist für Sie (Benutzer %1) schreibgeschützt; geben Sie sich Schreibrecht darauf "
     "(ihr Besitzer kann es mit chmod u+w) und versuchen Sie es erneut"},
    {"[reason_folder_read_only]",
     "ihr Ordner \"%1\" ist für Sie (Benutzer %2) schreibgeschützt, und gespeichert wird über eine "
     "neue Datei darin; geben Sie sich Schreibrecht auf den Ordner (sein Besitzer kann es mit "
     "chmod "
     "u+w) und versuchen Sie es erneut"},
    // Windows: a file that another program (a virus scanner, the search indexer, a cloud sync) held
    // longer than the program waits, a file with the read-only attribute, and a folder in which
    // Windows refuses a new file (%1: the folder).
    {"[reason_held_by_other_program]",
     "die Datei wird von einem anderen Programm benutzt (etwa einem Virenscanner, der "
     "Suchindizierung oder einer Cloud-Synchronisierung), das sie auch nach zwei Sekunden noch "
     "hielt; versuchen Sie es gleich noch einmal"},
    {"[reason_read_only_attribute]",
     "die Datei hat das Attribut \"Schreibgeschützt\"; entfernen Sie es in ihren Eigenschaften "
     "(Rechtsklick auf die Datei im Explorer, Eigenschaften) und versuchen Sie es erneut"},
    {"[reason_folder_protected]",
     "Windows verweigert eine neue Datei in ihrem Ordner \"%1\", und gespeichert wird über eine "
     "neue Datei darin: Der Ordner ist geschützt (ein Spiel unter \"Programme\" oder ein Ordner, "
     "den der Ransomware-Schutz von Windows überwacht); starten Sie Ferrowin als Administrator, "
     "geben Sie Ihrem Benutzer Schreibrecht auf den Spielordner (in seinen Eigenschaften, "
     "Registerkarte Sicherheit) oder lassen Sie Ferrowin im Ransomware-Schutz zu, und versuchen "
     "Sie es erneut"},
    // Counted texts: the text for one, beside the one for many.
    {"[status_value_exported]", "1 Wert nach %1 exportiert."},
    {"[status_value_taken]",
     "1 Wert aus %1 übernommen; in die Spieldateien kommt er erst beim Speichern."},
    {"[msg_changed_during_save_once]",
     "Ein anderes Programm hat \"%1\" geändert, während es gespeichert wurde."},
    // The file dialog of Export values and Import values, where it is Qt's own.
    {"[file_dialog_look_in]", "Suchen in:", TextForm::caption},
    {"[file_dialog_file_name]", "Datei&name:", TextForm::caption},
    {"[file_dialog_file_type]", "Dateityp:", TextForm::caption},
    {"[file_dialog_folder]", "Ordner:", TextForm::caption},
    {"[file_dialog_open]", "Ö&ffnen", TextForm::caption},
    {"[file_dialog_save]", "&Speichern", TextForm::caption},
    {"[file_dialog_back]", "Zurück", TextForm::caption},
    {"[file_dialog_forward]", "Vor", TextForm::caption},
    {"[file_dialog_parent]", "Übergeordneter Ordner", TextForm::caption},
    {"[file_dialog_create_folder]", "Neuen Ordner anlegen", TextForm::caption},
    {"[file_dialog_list_view]", "Liste", TextForm::caption},
    {"[file_dialog_detail_view]", "Details", TextForm::caption},
    {"[file_dialog_rename]", "&Umbenennen", TextForm::caption},
    {"[file_dialog_delete]", "&Löschen", TextForm::caption},
    {"[file_dialog_show_hidden]", "&Versteckte Dateien zeigen", TextForm::caption},
    {"[file_dialog_new_folder]", "&Neuer Ordner", TextForm::caption},
    {"[file_dialog_new_folder_name]", "Neuer Ordner", TextForm::caption},
    {"[file_dialog_recent_places]", "Zuletzt besucht", TextForm::caption},
    {"[file_dialog_replace]", "\"%1\" gibt es schon. Ersetzen?", TextForm::caption},
    {"[file_dialog_delete_question]", "\"%1\" wirklich löschen?", TextForm::caption},
    {"[file_dialog_file_not_found]", "\"%1\" gibt es nicht. Bitte den Dateinamen prüfen.",
     TextForm::caption},
    {"[file_dialog_column_name]", "Name", TextForm::caption},
    {"[file_dialog_column_size]", "Größe", TextForm::caption},
    {"[file_dialog_column_type]", "Typ", TextForm::caption},
    {"[file_dialog_column_modified]", "Geändert", TextForm::caption},
    {"[button_yes]", "&Ja", TextForm::caption},
    {"[button_no]", "&Nein", TextForm::caption},
};

} // namespace ferrowin
