import QtQuick

// Text shown as written. Titles, places, notes, names of calendars, attendees and effects come from
// others, and Text would read one that looks like markup as such: an <img> in a title would be fetched
// when it shows, a <font> would restyle the panel. Every view shows text with this type; the few texts
// of the program's own that carry markup say Text.StyledText on a Text of their own.
Text {
    textFormat: Text.PlainText
}
