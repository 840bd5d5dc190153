#include "lcd.h"
#include "lpc2148.h"

/* HD44780 instructions */
enum : u8 {
    LCD_CLEAR        = 0x01,
    LCD_ENTRY_INC    = 0x06,   /* entry mode: cursor moves right, no shift */
    LCD_DISPLAY_ON   = 0x0C,   /* display on, no cursor, no blink */
    LCD_FUNCTION_4B2 = 0x28,   /* function set: 4-bit bus, 2 lines, 5x8 dots */
    LCD_LINE1        = 0x80,   /* set DDRAM address 0x00 */
    LCD_LINE2        = 0xC0,   /* set DDRAM address 0x40 */
};

/* One pin per register write, whether its level changes or not. */
static inline void lcd_pin(u32 mask, u32 level)
{
    if (level)
        IO1SET = mask;
    else
        IO1CLR = mask;
}

static void lcd_nibble(u8 nibble)
{
    lcd_pin(LCD_D4, nibble & 0x1);
    lcd_pin(LCD_D5, nibble & 0x2);
    lcd_pin(LCD_D6, nibble & 0x4);
    lcd_pin(LCD_D7, nibble & 0x8);
}

/* One E pulse with the module's long wait after each edge: the strobes of
 * the initialisation by instruction, taken while the module may still be
 * in 8-bit mode. */
static void lcd_strobe_init(void)
{
    IO1SET = LCD_E;
    delay_msx(1);
    IO1CLR = LCD_E;
    delay_msx(1);
}

extern "C" {

void delay_lcd(void)
{
    for (u32 i = 0; i <= 219; i++)
        asm volatile("");
}

void delay_msx(u32 t)
{
    for (u8 n = 0; n < t; n++)
        for (u32 i = 0; i <= 4999; i++)
            asm volatile("");
}

/* High nibble first; each is latched when E falls. No wait after the last
 * edge: the module executes while the caller goes on, and the next
 * transfer's own waits come before its first latch. */
void lcd_envia_byte(u8 n)
{
    IO1CLR = LCD_E;
    lcd_nibble(n >> 4);
    delay_lcd();
    IO1SET = LCD_E;
    delay_lcd();
    IO1CLR = LCD_E;
    lcd_nibble(n & 0xF);
    delay_lcd();
    IO1SET = LCD_E;
    delay_lcd();
    IO1CLR = LCD_E;
}

/* Initialisation by instruction: three strobes of 0x3 bring the module to
 * 8-bit mode from whatever state and nibble phase it is in, then 0x2 (taken
 * as an 8-bit write) switches it to the 4-bit bus. */
void lcd_init(void)
{
    IO1DIR |= LCD_PINS;
    IO1CLR = LCD_RW;
    IO1CLR = LCD_D4;
    IO1CLR = LCD_D5;
    IO1CLR = LCD_D6;
    IO1CLR = LCD_D7;
    IO1CLR = LCD_RS;
    IO1CLR = LCD_E;
    delay_msx(15);

    IO1CLR = LCD_RS;
    lcd_nibble(0x3);
    for (u8 i = 0; i <= 2; i++)
        lcd_strobe_init();
    lcd_nibble(0x2);
    lcd_strobe_init();

    IO1CLR = LCD_RS;
    lcd_envia_byte(LCD_FUNCTION_4B2);
    lcd_envia_byte(LCD_ENTRY_INC);
    lcd_envia_byte(LCD_DISPLAY_ON);
    lcd_envia_byte(LCD_CLEAR);
    delay_msx(2);                   /* the clear takes about 1.5 ms */
}

void lcd_putc(u8 c)
{
    switch (c) {
    case 12:                        /* form feed: clear, cursor to line 1 */
        IO1CLR = LCD_RS;
        lcd_envia_byte(LCD_CLEAR);
        delay_msx(2);               /* the clear takes about 1.5 ms */
        lcd_envia_byte(LCD_LINE1);
        break;
    case 10:                        /* line feed and carriage return: line 2 */
    case 13:
        IO1CLR = LCD_RS;
        lcd_envia_byte(LCD_LINE2);
        break;
    case 8:                         /* backspace: start of line 1 */
        IO1CLR = LCD_RS;
        lcd_envia_byte(LCD_LINE1);
        break;
    default:
        IO1SET = LCD_RS;
        lcd_envia_byte(c);
        break;
    }
}

void lcd_puts(const u8 *s)
{
    while (*s)
        lcd_putc(*s++);
}

void lcd_goto(u8 dado)
{
    IO1CLR = LCD_RS;
    lcd_envia_byte(dado);
}

}
