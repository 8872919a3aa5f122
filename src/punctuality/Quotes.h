#pragma once

#include "punctuality/Quote.h"

#include <QtGlobal>
#include <vector>

// The built-in quotations of the reports: 40 serious sayings about time and 40 funny lines about
// lateness and meetings.
namespace Quotes {

const std::vector<Quote>& serious();
const std::vector<Quote>& funny();

// The quotation of a period number: odd numbers take the funny table, even ones the serious table, and
// every second period moves seven rows on, so each table goes through all its rows before repeating.
// Negative numbers (periods before 2001) continue the stepping backwards and always land on a row.
Quote quote(qint64 periodNumber);
// The row index quote() uses within its table.
int rowIndex(qint64 periodNumber, int rowCount);

} // namespace Quotes
