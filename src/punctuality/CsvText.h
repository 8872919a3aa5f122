#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The comma-separated text of the punctuality log.
namespace CsvText {

// Splits a text into rows of fields. Double quotes open and close quoted sections anywhere in a field;
// inside them commas and line ends are content and a doubled quote stands for one quote. A line feed or
// a carriage return with a line feed ends a row outside quotes; a lone carriage return is dropped. A
// final line end produces no empty row; a blank line in the middle produces a row with one empty field.
// A quoted section that is never closed is no section: its opening quote is read as text, so a broken
// row costs only its own fields.
QList<QStringList> parse(QStringView text);

// The field as written to the log: bare, or in double quotes with inner quotes doubled when it holds a
// comma, a double quote, a carriage return or a line feed.
QString quoteField(const QString& field);

} // namespace CsvText
