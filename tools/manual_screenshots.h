#pragma once
// The pictures of the user manuals: the program's own windows, opened on
// the sample school in a temporary drive map and walked through the steps
// a manual describes, each grabbed as an image.
//
// The windows run as in the program (the same registrations and services);
// the prompts they show on the way are answered with their default button
// or default text, so that a walk never waits for a user.

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

namespace km {

// The marks the capture picture shows typed for its first six learners, in
// its first three task columns (each out of 10); "a" is absent. The
// picture's headings show their class averages.
inline constexpr const char* manual_capture_marks[6][3] = {{"7", "8.5", "9"},  {"6", "a", "7.5"},
                                                           {"9.5", "10", "8"}, {"5", "6", "4.5"},
                                                           {"8", "7", "9"},    {"10", "9", "9.5"}};

// Every picture of one language, by name ("setup_rows", "capture_grid",
// ...). The names are those the manual texts use in their <img> elements.
// The caller has a QApplication; `source_dir` is the repository (for the
// program folder's files).
QMap<QString, QImage> take_manual_screenshots(bool afrikaans, const QString& source_dir);

// The captions of the windows the last take_manual_screenshots walked
// through (and of the main menu): the texts their controls show, their tool
// tips, titles and grid headings, each once, sorted.
QStringList manual_captions();

}  // namespace km
