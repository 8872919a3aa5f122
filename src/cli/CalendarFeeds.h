#pragma once

class Application;
class IcsCalendarStore;

// The commands read calendar links once, so they wait for them to be fetched before they look.
namespace CalendarFeeds {

// Waits until every link of the store has been fetched or has timed out.
void waitFor(IcsCalendarStore& store);
// Reads the application's calendar files and links (its calendar store must be an IcsCalendarStore),
// waiting for the links. False, with the message printed, when none can be read.
bool open(Application& app);

} // namespace CalendarFeeds
