/* The application: power-up sequence, the clock line and marquee of the
 * main loop, the button banners, and the reading mode. */
#include <string.h>

#include "main.h"

#include "lcd.h"
#include "lpc2148.h"
#include "rtc.h"
#include "typedefs.h"

u8 msg[12] = "RTC LPC2148";
u8 mem_lcd[35];

/* 189 printable characters and the terminating zero. */
const u8 frase[190] =
    "O relogio deste painel conta as horas sem descanso. Enquanto o nome desliza na primeira "
    "linha, a hora caminha na segunda. Use os tres botoes para ler este texto e volte ao "
    "relogio no final.";

static const u8 splash[] = "\fGCC ARM - Inicio\r\nTolvane K. Qudez";
static const u8 author[17] = "Tolvane K. Qudez";
static const u8 prompt_set_clock[] = "Acertar RTC";
static const u8 banner_inc[] = "\fBT INC";
static const u8 banner_dec[] = "\fBT DEC";

enum : u8 {
    MARQUEE_LEN = sizeof mem_lcd,
    TEXT_END = sizeof frase,    /* a page stops here, after the text's zero */
    PAGE_BACK = 47,
    CLOCK_LAST_COLUMN = 8,      /* HH:MM:SS at column 8 ends in column 15 */
};

extern "C" void delay_ms(u32 ms)
{
    while (ms) {
        u32 msa = 250;
        while (msa) {
            msa--;
            asm volatile("");
        }
        ms--;
    }
}

/* Up to 15 characters of the reading text from pt_m, which moves on. */
static void show_page_line(const u8 *m, u8 &pt_m)
{
    for (u8 x = 1; x <= 15; x++) {
        if (pt_m > TEXT_END - 1)
            break;
        lcd_putc(m[pt_m]);
        pt_m++;
    }
}

/* The pager over the reading text. INC shows the page that follows the one
 * shown, DEC goes back 47 characters from there; select leaves. Position
 * and redraw flag stay with main, so a later visit goes on where this one
 * stopped, on a cleared display until a page is turned. */
static void reading_mode(const u8 *m, u8 &pt_m, u8 &flg_atualiza_disp)
{
    lcd_putc(12);
    bt_wait_release(BT_SELECT);
    delay_ms(140);
    for (;;) {
        if (flg_atualiza_disp) {
            lcd_putc(12);
            lcd_goto(0x80);
            show_page_line(m, pt_m);
            if (pt_m <= TEXT_END - 1) {
                lcd_goto(0xC0);
                show_page_line(m, pt_m);
            }
            flg_atualiza_disp = 0;
        }
        while (!bt_pressed(BT_INC) && !bt_pressed(BT_DEC) && !bt_pressed(BT_SELECT)) {
        }
        if (bt_pressed(BT_SELECT))
            break;
        if (bt_pressed(BT_DEC) && pt_m >= PAGE_BACK) {
            bt_wait_release(BT_DEC);
            delay_ms(150);
            pt_m -= PAGE_BACK;
            flg_atualiza_disp = 1;
        } else if (bt_pressed(BT_INC) && pt_m <= TEXT_END - 1) {
            bt_wait_release(BT_INC);
            delay_ms(150);
            flg_atualiza_disp = 1;
        }
    }
    lcd_putc(12);
    bt_wait_release(BT_SELECT);
    lcd_putc(12);
    bt_wait_release(BT_SELECT);
    delay_ms(150);
}

/* Shown alone while its button is held; then the caption comes back. */
static void banner(const u8 *text, u32 button)
{
    lcd_goto(0x80);
    lcd_puts(text);
    bt_wait_release(button);
    lcd_putc(12);
    lcd_goto(0x80);
    lcd_puts(msg);
}

/* HH:MM:SS on line 2 from column mexe. */
static void show_clock_line(const str_hr &horario, u8 mexe, u8 *m_temp)
{
    lcd_goto(0xC0 + mexe);
    int_asc(horario.hora, m_temp);
    lcd_puts(m_temp + 3);
    int_asc(horario.min, m_temp);
    lcd_putc(':');
    lcd_puts(m_temp + 3);
    int_asc(horario.seg, m_temp);
    lcd_putc(':');
    lcd_puts(m_temp + 3);
}

extern "C" int main(void)
{
    str_hr horario;
    u8 m_temp[6];
    u8 pt_msg = 0;
    u8 mexe = 0;
    /* No minute is 0xFF: the first pass always takes the minute, so the
     * clock line starts at column 1 whatever the time. */
    u8 min_temp = 0xFF;
    u8 pt_m = 0;
    u8 flg_atualiza_disp = 1;
    u8 m[sizeof frase];

    memcpy(m, frase, sizeof m);

    IO0DIR = 0xFFFFFFFF;
    IO1DIR = 0xFFFFFFFF;
    IO0DIR |= HEARTBEAT;
    IO0DIR &= ~BT_SELECT;
    IO0DIR &= ~BT_INC;
    IO0DIR &= ~BT_DEC;
    IO0DIR &= ~BT_SELECT;

    delay_ms(250);
    lcd_init();
    lcd_puts(splash);
    inicia_rtc();
    delay_ms(1300);
    lcd_putc(12);

    for (u8 temp = 0; temp <= MARQUEE_LEN - 1; temp++)
        mem_lcd[temp] = ' ';
    memcpy(mem_lcd, author, sizeof author);

    inicia_rtc();
    if (bt_pressed(BT_SELECT)) {
        lcd_putc(12);
        lcd_puts(prompt_set_clock);
        bt_wait_release(BT_SELECT);
        delay_ms(150);
        acerta_relogio();
    }

    lcd_putc(12);
    lcd_goto(0x80);
    lcd_puts(msg);

    for (;;) {
        horario = ler_horario();
        int_asc(horario.hora, m_temp);

        if (horario.min != min_temp) {
            lcd_goto(0xC0 + mexe);
            lcd_putc(' ');
            min_temp = horario.min;
            if (mexe < CLOCK_LAST_COLUMN) {
                mexe++;
            } else {
                mexe = 0;
                for (u8 y = 0; y <= 15; y++) {
                    lcd_goto(0xC0 + y);
                    lcd_putc(' ');
                }
            }
        }
        show_clock_line(horario, mexe, m_temp);

        /* The window of 16 bytes from pt_msg, taken cyclically. */
        lcd_goto(0x80);
        for (u8 aux = 0; aux <= 15; aux++) {
            u8 x = aux + pt_msg;
            if (x > MARQUEE_LEN - 1)
                x -= MARQUEE_LEN;
            lcd_goto(0x80 + aux);
            lcd_putc(mem_lcd[x]);
        }
        if (pt_msg <= MARQUEE_LEN - 1)
            pt_msg++;
        else
            pt_msg = 0;

        IO0SET = HEARTBEAT;
        delay_ms(200);
        IO0CLR = HEARTBEAT;
        delay_ms(200);

        if (bt_pressed(BT_INC))
            banner(banner_inc, BT_INC);
        else if (bt_pressed(BT_DEC))
            banner(banner_dec, BT_DEC);
        else if (bt_pressed(BT_SELECT))
            reading_mode(m, pt_m, flg_atualiza_disp);
    }
}
