/* The chip's real-time clock: starting it, reading the time, two-digit
 * text, and the clock-setting dialog. */
#ifndef RTC_H
#define RTC_H

#include "typedefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The time as the RTC counts it, unmasked and untested. */
typedef struct {
    u8 hora;
    u8 min;
    u8 seg;
} str_hr;

void inicia_rtc(void);
str_hr ler_horario(void);
/* Five decimal digits of n (modulo 100000, leading zeros) and a zero into
 * str[0..5]; callers print from str + 3 for two digits. */
void int_asc(u32 n, u8 *str);
void acerta_relogio(void);

#ifdef __cplusplus
}
#endif

#endif
