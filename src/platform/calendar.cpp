/*
 * Reads the system clock as local time with its offset from UTC, or returns a default CalendarTime
 * when the conversion fails.
 */
#include <ctime>

#include "platform/platform.h"

namespace platform {

CalendarTime calendarNow() {
    const time_t now = time(nullptr);
    struct tm local {};
    CalendarTime calendar;
    if (localtime_r(&now, &local) == nullptr) return calendar;
    // tm counts years from 1900 and months from 0.
    calendar.year = local.tm_year + 1900;
    calendar.month = local.tm_mon + 1;
    calendar.day = local.tm_mday;
    calendar.hour = local.tm_hour;
    calendar.minute = local.tm_min;
    calendar.second = local.tm_sec;
    // Seconds to minutes: 3600 gives 60.
    calendar.utcOffsetMinutes = static_cast<int32_t>(local.tm_gmtoff / 60);
    return calendar;
}

}  // namespace platform
