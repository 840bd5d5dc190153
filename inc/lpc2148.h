/* The LPC2148 registers this board uses, and the board's wiring.
 * Register names as in the LPC214x user manual. */
#ifndef LPC2148_H
#define LPC2148_H

#include "typedefs.h"

#define REG32(addr) (*(volatile u32 *)(addr))
#define REG8(addr)  (*(volatile u8 *)(addr))

/* GPIO, legacy (APB) registers. Outputs change only through SET and CLR. */
#define IO0PIN  REG32(0xE0028000)   /* port 0 pin levels (live)              */
#define IO0SET  REG32(0xE0028004)   /* port 0: 1 bits drive their pins high  */
#define IO0DIR  REG32(0xE0028008)   /* port 0 direction: 1 = output          */
#define IO0CLR  REG32(0xE002800C)   /* port 0: 1 bits drive their pins low   */
#define IO1SET  REG32(0xE0028014)   /* port 1: 1 bits drive their pins high  */
#define IO1DIR  REG32(0xE0028018)   /* port 1 direction: 1 = output          */
#define IO1CLR  REG32(0xE002801C)   /* port 1: 1 bits drive their pins low   */

/* Real-time clock: byte-wide counters that run from the 32.768 kHz crystal. */
#define CCR     REG8(0xE0024008)    /* clock control                         */
#define SEC     REG8(0xE0024020)    /* seconds, 0 to 59                      */
#define MIN     REG8(0xE0024024)    /* minutes, 0 to 59                      */
#define HOUR    REG8(0xE0024028)    /* hours, 0 to 23                        */

#define CCR_CLKEN   0x01u           /* time counters enabled                 */
#define CCR_CLKSRC  0x10u           /* counted from the 32.768 kHz oscillator */

/* Port 0: buttons to ground (a pin reads 0 while its button is pressed),
 * and the heartbeat output. */
#define BT_INC      (1u << 28)      /* P0.28 */
#define BT_DEC      (1u << 29)      /* P0.29 */
#define BT_SELECT   (1u << 30)      /* P0.30 */
#define HEARTBEAT   (1u << 31)      /* P0.31 */

/* Every test is a fresh read of the pins. */
static inline int bt_pressed(u32 button)
{
    return (IO0PIN & button) == 0;
}

/* No time limit: a button held down keeps the caller here. */
static inline void bt_wait_release(u32 button)
{
    while (bt_pressed(button)) {
    }
}

/* Port 1: the character display's 4-bit bus. The data lines run in reverse:
 * D7 is on the lowest pin. */
#define LCD_D7      (1u << 16)      /* P1.16 */
#define LCD_D6      (1u << 17)      /* P1.17 */
#define LCD_D5      (1u << 18)      /* P1.18 */
#define LCD_D4      (1u << 19)      /* P1.19 */
#define LCD_E       (1u << 20)      /* P1.20: latches on the falling edge    */
#define LCD_RW      (1u << 21)      /* P1.21: held low, the display is only written */
#define LCD_RS      (1u << 22)      /* P1.22: 0 command, 1 character         */
#define LCD_PINS    0x007F0000u     /* P1.16 to P1.22                        */

#endif
