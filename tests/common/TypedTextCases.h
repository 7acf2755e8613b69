#pragma once
// The one table of typed texts and what each reads as: the data layer's
// readers are tested on it, and the conversions, the bound boxes and the
// recordset must agree with it. A reading left out means the text does not
// read as that.
#include <QtGlobal>
#include <optional>
#include <ostream>
#include <vector>

namespace typedtext {

struct Case {
    const char *text = nullptr;
    // parseDateTime in stored form; nullptr: not a date.
    const char *stored = nullptr;
    // A time alone: a date on 30/12/1899 for parseDateTime, not a day for
    // parseDate. Otherwise parseDate gives the day of `stored`.
    bool timeAlone = false;
    // normaliseNumber; nullptr: not a number.
    const char *number = nullptr;
    // parseAmount in ten-thousandths.
    std::optional<qint64> amount = std::nullopt;
    std::optional<bool> yesNo = std::nullopt;
};

inline void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

inline const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
        // Days: '/', '-' or '.', two-digit years 00-29 in the 2000s.
        {.text = "05/03/2024", .stored = "2024-03-05"},
        {.text = "05/03/2021", .stored = "2021-03-05"},
        {.text = "5/3/24", .stored = "2024-03-05"},
        {.text = "5/3/21", .stored = "2021-03-05"},
        {.text = "5/3/45", .stored = "1945-03-05"},
        {.text = "31/12/29", .stored = "2029-12-31"},
        {.text = "01/01/30", .stored = "1930-01-01"},
        {.text = "5-3-1995", .stored = "1995-03-05"},
        {.text = "05-03-2021", .stored = "2021-03-05"},
        {.text = "05.03.2024", .stored = "2024-03-05"},
        {.text = "05.03.2021", .stored = "2021-03-05"},
        {.text = "05/03-2024", .stored = "2024-03-05"}, // mixed separators, as the regional settings allow
        {.text = "29/02/2024", .stored = "2024-02-29"},
        {.text = "2024-03-05", .stored = "2024-03-05"},
        {.text = "2021-03-05", .stored = "2021-03-05"},
        {.text = "2024/02/01", .stored = "2024-02-01"}, // year first with '/' too
        // Packed days are numbers as well.
        {.text = "05032024", .stored = "2024-03-05", .number = "05032024", .amount = 50320240000},
        {.text = "05032021", .stored = "2021-03-05", .number = "05032021", .amount = 50320210000},
        {.text = "050324", .stored = "2024-03-05", .number = "050324", .amount = 503240000},
        {.text = "050321", .stored = "2021-03-05", .number = "050321", .amount = 503210000},
        // With a time.
        {.text = "05/03/2021 14:30", .stored = "2021-03-05 14:30:00"},
        {.text = " 05/03/2024 10:30 ", .stored = "2024-03-05 10:30:00"},
        {.text = "05/03/2024 10:30:15", .stored = "2024-03-05 10:30:15"},
        {.text = "5/3/2024 9:05", .stored = "2024-03-05 09:05:00"},
        // A time alone is a date on 30/12/1899, never a day.
        {.text = "10:30", .stored = "1899-12-30 10:30:00", .timeAlone = true},
        {.text = "1:2:3", .stored = "1899-12-30 01:02:03", .timeAlone = true},
        // Not dates.
        {.text = "29/02/2023"},
        {.text = "31/04/2024"},
        {.text = "31/04/2021"},
        {.text = "32/01/2024"},
        {.text = "05/13/2024"},
        {.text = "05/13/2021"},
        {.text = "5/3"},
        {.text = "1/1/123"},
        {.text = "01/01/0099"}, // before year 100
        {.text = "0099-01-01"},
        {.text = "2024.03.05"},
        {.text = "domani"},
        {.text = "05/03/2024 25:00"},
        {.text = "05/03/2021 25:00"},
        {.text = "05/03/2024 10:30 PM"},
        {.text = "05/03/2024 10:30:15.5"}, // no fractions of a second
        {.text = "2024-03-05T10:30:00"},   // the 'T' of stored text is not typed
        {.text = "24:00"},

        // Numbers: the comma is the decimal separator, a point groups.
        {.text = "1.500,50", .number = "1500.50", .amount = 15005000},
        {.text = "1500,5", .number = "1500.5", .amount = 15005000},
        {.text = "1500", .number = "1500", .amount = 15000000},
        {.text = " 12 ", .number = "12", .amount = 120000},
        {.text = "12,7", .number = "12.7", .amount = 127000},
        {.text = "-3", .number = "-3", .amount = -30000},
        {.text = "-3,2", .number = "-3.2", .amount = -32000},
        {.text = "+7", .number = "7", .amount = 70000},
        {.text = "1.500.000", .number = "1500000", .amount = 15000000000},
        {.text = ",5", .number = "0.5", .amount = 5000},
        {.text = "5,", .number = "5", .amount = 50000},
        {.text = "1,23456", .number = "1.23456", .amount = 12346},
        {.text = "0,00005", .number = "0.00005", .amount = 1},
        // A lone point: thousands before exactly three digits, else the
        // decimal point.
        {.text = "1.500", .number = "1500", .amount = 15000000},
        {.text = "1500.50", .number = "1500.50", .amount = 15005000},
        {.text = "1.5", .number = "1.5", .amount = 15000},
        {.text = "0.500", .number = "0.500", .amount = 5000},
        {.text = "1234.5600", .number = "1234.5600", .amount = 12345600},
        {.text = "1500.500", .number = "1500.500", .amount = 15005000},
        // One euro sign, before or after the sign, or after the number.
        {.text = "\u20AC 1.500,00", .number = "1500.00", .amount = 15000000},
        {.text = " \u20AC 1.234,56 ", .number = "1234.56", .amount = 12345600},
        {.text = "1500 \u20AC", .number = "1500", .amount = 15000000},
        {.text = "\u20AC -5", .number = "-5", .amount = -50000},
        {.text = "-\u20AC 5", .number = "-5", .amount = -50000}, // as Format writes a negative amount
        {.text = "\u20AC\u20AC5"},
        // What an amount holds: ±922.337.203.685.477,5807.
        {.text = "99999999999999", .number = "99999999999999", .amount = 999999999999990000},
        {.text = "100000000000000", .number = "100000000000000", .amount = 1000000000000000000},
        {.text = "922337203685477,5807", .number = "922337203685477.5807", .amount = 9223372036854775807},
        {.text = "999999999999999", .number = "999999999999999"},
        // Not numbers.
        {.text = "abc"},
        {.text = "12a"},
        {.text = "1,2,3"},
        {.text = "1.50,00"},
        {.text = "1.5.0"},
        {.text = "1.50.0"},
        {.text = "1.234.5"},
        {.text = "1,500.50"},
        {.text = "-"},
        {.text = "\u20AC"},
        {.text = "1 500"},
        {.text = "--5"},
        {.text = "1e3"},

        // Yes/No; a blank text is No.
        {.text = "", .yesNo = false},
        {.text = "   ", .yesNo = false},
        {.text = "Vero", .yesNo = true},
        {.text = "Falso", .yesNo = false},
        {.text = "S\u00EC", .yesNo = true},
        {.text = "si", .yesNo = true},
        {.text = "No", .yesNo = false},
        {.text = "True", .yesNo = true},
        {.text = "yes", .yesNo = true},
        {.text = "on", .yesNo = true},
        {.text = "Off", .yesNo = false},
        {.text = "-1", .number = "-1", .amount = -10000, .yesNo = true},
        {.text = "1", .number = "1", .amount = 10000, .yesNo = true},
        {.text = "0", .number = "0", .amount = 0, .yesNo = false},
        {.text = "2", .number = "2", .amount = 20000},
        {.text = "forse"},
    };
    return table;
}

} // namespace typedtext
