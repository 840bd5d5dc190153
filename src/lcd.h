/* Driver of the 16x2 HD44780-compatible display on port 1, 4-bit bus,
 * written only: the busy flag is never read, every wait is a counted loop. */
#ifndef LCD_H
#define LCD_H

#include "typedefs.h"

#ifdef __cplusplus
extern "C" {
#endif

void lcd_init(void);
/* 12 clears and homes, 10 and 13 go to line 2, 8 to line 1;
 * every other code is written as a character at the cursor. */
void lcd_putc(u8 c);
void lcd_puts(const u8 *s);
/* Sends a command byte unchanged: 0x80 + address places the cursor
 * (line 1 at 0x00 to 0x0F, line 2 at 0x40 to 0x4F). */
void lcd_goto(u8 dado);
void lcd_envia_byte(u8 n);
void delay_msx(u32 t);
void delay_lcd(void);

#ifdef __cplusplus
}
#endif

#endif
