/* What the application module offers the others. */
#ifndef MAIN_H
#define MAIN_H

#include "typedefs.h"

#ifdef __cplusplus
extern "C" {
#endif

extern u8 msg[12];              /* caption "RTC LPC2148", in RAM */
extern u8 mem_lcd[35];          /* marquee buffer */
extern const u8 frase[190];     /* the reading text, in flash */

/* Busy wait of ms x 250 counted iterations: the unit of every delay of
 * the user interface, nominally a millisecond. */
void delay_ms(u32 ms);
int main(void);

#ifdef __cplusplus
}
#endif

#endif
