#pragma once

class Settings;

// "Add calendar…": a file dialog for a calendar file (.ics); the chosen file is appended to the setting
// "calendarSources". Returns at once; the dialog deletes itself.
namespace CalendarFileDialog {

void open(Settings& settings);

} // namespace CalendarFileDialog
