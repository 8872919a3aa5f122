/*
 * Maps a period number to one quotation from two fixed tables. The parity of the number picks the
 * table, and half the number, stepped by seven and wrapped to the table's length, picks the row.
 * Nothing is random or remembered between calls, so the same number gives the same quotation
 * whenever a report is rebuilt. The two tables are the only shared state; each is built when first
 * asked for and does not change afterwards.
 */
#include "punctuality/Quotes.h"

namespace {

// Builds one row of the serious table. The text is decoded as UTF-8, so a row may hold characters
// beyond ASCII as long as the literal's bytes are UTF-8; the funny rows with curly quotation marks
// depend on the same decoding.
Quote serious(const char* text, const char* author) {
    return Quote{QString::fromUtf8(text), QString::fromUtf8(author), false};
}

// Differs from its serious counterpart only in the flag. The flag travels with the quotation, so a
// caller that receives one can tell its kind without knowing the period number or the table it
// came from.
Quote funny(const char* text, const char* author) {
    return Quote{QString::fromUtf8(text), QString::fromUtf8(author), true};
}

} // namespace

namespace Quotes {

// Returns a reference to a table that lives until the program ends, so callers may keep it and no
// rows are copied. The leading :: on each row is required: inside this namespace the plain name
// means this function, which takes no arguments and hides the row builder of the same name.
const std::vector<Quote>& serious() {
    // The order of the rows is part of the result. Inserting, removing or moving a row changes
    // which quotation existing period numbers get, so an old report opened again would show
    // another one. Correcting the wording of a row in place leaves the mapping as it is.
    static const std::vector<Quote> table{
        ::serious("Time and tide wait for no man.", "Proverb"),
        ::serious("The early bird catches the worm.", "Proverb"),
        ::serious("Punctuality is the politeness of kings.", "Louis XVIII"),
        ::serious("Punctuality is the soul of business.", "Thomas Chandler Haliburton"),
        ::serious("Lost time is never found again.", "Benjamin Franklin"),
        ::serious("Remember that time is money.", "Benjamin Franklin"),
        ::serious("You may delay, but time will not.", "Benjamin Franklin"),
        ::serious("Better three hours too soon than a minute too late.", "William Shakespeare"),
        ::serious("I have always been a quarter of an hour before my time, and it has made a man of me.",
                  "Attributed to Horatio Nelson"),
        ::serious("Time is what we want most, but what we use worst.", "William Penn"),
        ::serious("The two most powerful warriors are patience and time.", "Leo Tolstoy"),
        ::serious("Time is the most valuable thing a man can spend.", "Theophrastus"),
        ::serious("Procrastination is the thief of time.", "Edward Young"),
        ::serious("A stitch in time saves nine.", "Proverb"),
        ::serious("There is no time like the present.", "Proverb"),
        ::serious("Until we can manage time, we can manage nothing else.", "Peter Drucker"),
        ::serious("The key is in not spending time, but in investing it.", "Stephen R. Covey"),
        ::serious(
            "An inch of time is an inch of gold, but you can't buy that inch of time with an inch of gold.",
            "Chinese proverb"),
        ::serious("The future is something which everyone reaches at the rate of sixty minutes an hour, "
                  "whatever he does, whoever he is.",
                  "C. S. Lewis"),
        ::serious("Take care of the minutes, and the hours will take care of themselves.",
                  "Lord Chesterfield"),
        ::serious("Time is the longest distance between two places.", "Tennessee Williams"),
        ::serious("Don't watch the clock; do what it does. Keep going.", "Sam Levenson"),
        ::serious("Time is the coin of your life. It is the only coin you have, and only you can determine "
                  "how it will be spent.",
                  "Carl Sandburg"),
        ::serious("It is not that we have a short time to live, but that we waste a lot of it.", "Seneca"),
        ::serious("While we are postponing, life speeds by.", "Seneca"),
        ::serious("Nine-tenths of wisdom consists in being wise in time.", "Theodore Roosevelt"),
        ::serious("A man who dares to waste one hour of time has not discovered the value of life.",
                  "Charles Darwin"),
        ::serious("We must use time as a tool, not as a couch.", "John F. Kennedy"),
        ::serious("I am a believer in punctuality, though it makes me very lonely.", "E. V. Lucas"),
        ::serious("The while we keep a man waiting, he reflects on our shortcomings.", "French proverb"),
        ::serious("Unfaithfulness in the keeping of an appointment is an act of clear dishonesty.",
                  "Horace Mann"),
        ::serious(
            "Lost, yesterday, somewhere between sunrise and sunset, two golden hours, each set with sixty "
            "diamond minutes.",
            "Horace Mann"),
        ::serious("Time is the wisest of all things that are; for it brings everything to light.", "Thales"),
        ::serious("You will never find time for anything. If you want time you must make it.",
                  "Charles Buxton"),
        ::serious("Time is the wisest counsellor of all.", "Pericles"),
        ::serious("Either you run the day or the day runs you.", "Jim Rohn"),
        ::serious("Time flies over us, but leaves its shadow behind.", "Nathaniel Hawthorne"),
        ::serious("Time is really the only capital that any human being has, and the only thing he can't "
                  "afford to lose.",
                  "Attributed to Thomas Edison"),
        ::serious("The bad news is time flies. The good news is you're the pilot.", "Michael Altshuler"),
        ::serious("Dost thou love life? Then do not squander time, for that's the stuff life is made of.",
                  "Benjamin Franklin"),
    };
    return table;
}

// Works like the serious table: built once, on the first call, with initialisation that C++
// guarantees to run only once even if several threads arrive together.
const std::vector<Quote>& funny() {
    // This table may differ in length from the serious one, because the row is computed from the
    // size of the table in use. Its length must still not be zero or a multiple of seven, or the
    // stepping fails to reach every row.
    static const std::vector<Quote> table{
        ::funny("Two minutes' warning. One more than you'll use, one fewer than you'll want.", "Wendrel"),
        ::funny("You're on mute.", "Every meeting, at least once"),
        ::funny("Sorry I'm late, my calendar and I are no longer on speaking terms.",
                "A recovering latecomer"),
        ::funny("I'll just wait a couple of minutes for the others to join.", "Every organiser, every time"),
        ::funny("The meeting starts at ten. Not at ten-ish.", "Wendrel"),
        ::funny("Can everyone see my screen?", "The first five minutes of any meeting"),
        ::funny("\u201cRunning five minutes late\u201d is a state of mind, not a status update.",
                "A patient colleague"),
        ::funny("The meeting could have been an email. Being late to it could not.", "Office wisdom"),
        ::funny("I turned the screen orange. The rest is up to you.", "Wendrel"),
        ::funny("Fashionably late only works at parties. This is a stand-up.", "The scrum master"),
        ::funny("I was here on time. My camera was not.", "An honest participant"),
        ::funny("The only meeting that starts on time is the one you are late for.",
                "Murphy's law of calendars"),
        ::funny("Red means now. It has always meant now.", "Wendrel"),
        ::funny("Back-to-back meetings: where lunch goes to become a granola bar.", "A hungry calendar"),
        ::funny("Let's circle back, right after you arrive.", "The agenda"),
        ::funny("My Wi-Fi is always fine until someone says \u201cwe'll start when you're ready\u201d.",
                "A router's confession"),
        ::funny("Snooze is a button, not a lifestyle.", "Wendrel"),
        ::funny("I'm not late, I'm pre-recorded.", "A hopeful excuse"),
        ::funny("Five minutes early is on time. On time is late. Late is a story for the retro.",
                "Team lore"),
        ::funny("Nobody has ever said \u201cso glad you're late\u201d.", "Experience"),
        ::funny("Your calendar knew. I knew. Now you know.", "Wendrel"),
        ::funny("The link was in the invite. The invite was in the calendar. The calendar was right there.",
                "The help desk"),
        ::funny(
            "There is no \u201cI\u201d in team, but there is one in \u201cI'll be there in a minute\u201d.",
            "A grammar enthusiast"),
        ::funny("Time zones: the only excuse that comes with its own spreadsheet.", "A distributed team"),
        ::funny("On time is the new early.", "Wendrel"),
        ::funny("\u201cQuick sync\u201d is the longest phrase in the English language.",
                "A linguist, after a quick sync"),
        ::funny("\u201cI was stuck in the previous meeting\u201d: proof that meetings breed.",
                "An observer of meetings"),
        ::funny("The waiting room is not a place. It is a feeling.", "A video call"),
        ::funny("Every minute late is a minute someone else spent looking at their own face.", "Wendrel"),
        ::funny("Sorry, I had the wrong link.", "Everyone, once; some people, weekly"),
        ::funny("Hello? Hello? Can you hear me now?", "The first minute, forever"),
        ::funny("Meetings start whether or not you've found your headphones.", "The universe"),
        ::funny("I don't judge. I just keep a spreadsheet.", "Wendrel"),
        ::funny("If you're reading this, the meeting started without you.", "Your calendar, probably"),
        ::funny("Nothing makes a stand-up shorter than everyone turning up.", "A facilitator"),
        ::funny("Arriving late to a meeting about deadlines takes real commitment.",
                "An impressed colleague"),
        ::funny("Join first, find the coffee later.", "Wendrel"),
        ::funny("My calendar is a work of fiction, loosely based on real events.", "An overbooked manager"),
        ::funny("\u201cLet's give it two more minutes,\u201d said the person who is always two minutes late.",
                "A keen observer"),
        ::funny("The agenda had one item. You were it.", "The meeting organiser"),
    };
    return table;
}

// Turns a period number into a row in three steps: halve it, wrap the half into the table, then
// multiply by seven and wrap again. With 40 rows, number 12 halves to 6, and 6 * 7 = 42 wraps to
// row 2. Numbers 12 and 13 share that row, but quote() looks it up in different tables. rowCount
// must be positive, since it is used as a divisor.
int rowIndex(qint64 periodNumber, int rowCount) {
    // Halving rounds toward minus infinity, which for the periods since 2001 is the truncating division
    // of the rule, and carries the seven-row stepping on without a repeat across zero into the periods
    // before 2001. The remainder is then taken into 0..rowCount-1.
    const qint64 parity = ((periodNumber % 2) + 2) % 2;
    // Subtracting the parity first makes the division exact: 13 becomes 12 / 2 = 6, and -1 becomes
    // -2 / 2 = -1. Dividing -1 by 2 directly would give 0, the same half as for 1, and the funny
    // table would show one row twice in succession.
    const qint64 half = (periodNumber - parity) / 2;
    // The % operator keeps the sign of its left side, so a half of -1 leaves -1; adding 40 gives
    // 39, a valid step. For halves that are not negative the second % takes the added rowCount off
    // again.
    const qint64 step = ((half % rowCount) + rowCount) % rowCount;
    // Seven and 40 have no common factor, so 40 successive steps visit 40 different rows: 0, 7,
    // 14, 21, 28, 35, 2 and so on. With 42 rows only six would ever be reached. Wrapping before
    // multiplying keeps the product small, at most 39 * 7 = 273 here, however large the period
    // number is.
    return static_cast<int>(step * 7 % rowCount);
}

// Returns a copy, so the caller may change or keep the result without touching the table.
// Consecutive periods alternate between the tables: 0 gives serious row 0, 1 funny row 0, 2
// serious row 7 and 3 funny row 7. The whole sequence starts again after 80 periods.
Quote quote(qint64 periodNumber) {
    // Comparing with zero matters for negative numbers: -1 % 2 is -1, so a test for 1 would send
    // odd periods before 2001 to the serious table.
    const std::vector<Quote>& table = periodNumber % 2 != 0 ? funny() : serious();
    // The lookup has no bounds check and relies on rowIndex() returning a value from 0 to size -
    // 1.
    return table[static_cast<std::size_t>(rowIndex(periodNumber, static_cast<int>(table.size())))];
}

} // namespace Quotes
