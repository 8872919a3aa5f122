#pragma once

#include "punctuality/TimelinessTracker.h"

#include <QString>

// Checks shared by the harnesses that feed the punctuality log's readers.
namespace PunctualityLogChecks {

// What a save of the tracker writes reads back whole: a tracker loading that text holds the same records,
// their times cut to whole seconds as the log keeps them, and finds no row it cannot read.
void checkSavedLogReadsBack(const TimelinessTracker& tracker);

// A meeting no log file names, for making a tracker save.
Meeting probeMeeting();

} // namespace PunctualityLogChecks
