#include "rtc.h"
#include "lcd.h"
#include "lpc2148.h"
#include "main.h"

extern "C" {

/* 0x11: counters enabled, counted from the 32.768 kHz oscillator. Nothing
 * else is written, so the time kept by the battery-backed clock counts on. */
void inicia_rtc(void)
{
    CCR = CCR_CLKEN | CCR_CLKSRC;
}

/* The counters carry while they are read one after another: a tick between
 * the reads of HOUR and MIN at 10:59:59 would give 10:00:00. Reading HOUR
 * and MIN again tells whether a carry fell between the reads; then the
 * time is read anew, so the record is always a time the clock held. */
str_hr ler_horario(void)
{
    str_hr h;
    do {
        h.hora = HOUR;
        h.min = MIN;
        h.seg = SEC;
    } while (h.hora != HOUR || h.min != MIN);
    return h;
}

void int_asc(u32 n, u8 *str)
{
    str[5] = 0;
    str[4] = '0' + n % 10;
    str[3] = '0' + (n / 10) % 10;
    str[2] = '0' + (n / 100) % 10;
    str[1] = '0' + (n / 1000) % 10;
    str[0] = '0' + (n / 10000) % 10;
}

}

/* A change is shown at line 1, column 6. Hours move one step per press;
 * minutes and seconds repeat while the button is held. */
static void show_change(u8 temp, u8 *m, u32 button, bool one_step_per_press)
{
    lcd_goto(0x86);
    int_asc(temp, m);
    lcd_puts(m + 3);
    if (one_step_per_press) {
        bt_wait_release(button);
        delay_ms(100);
    } else {
        delay_ms(120);
    }
}

/* One field of the dialog. The value carries over from the field before;
 * it is shown only once INC or DEC has changed it, and written to its
 * counter when select confirms it, while the clock runs on. */
static u8 set_field(const char *prompt, u8 temp, u8 largest, bool one_step_per_press,
                    volatile u8 &counter, u8 *m)
{
    lcd_putc(12);
    lcd_goto(0x80);
    lcd_puts(reinterpret_cast<const u8 *>(prompt));
    do {
        if (bt_pressed(BT_INC) && temp < largest)
            show_change(++temp, m, BT_INC, one_step_per_press);
        if (bt_pressed(BT_DEC) && temp != 0)
            show_change(--temp, m, BT_DEC, one_step_per_press);
    } while (!bt_pressed(BT_SELECT));
    bt_wait_release(BT_SELECT);
    delay_ms(150);
    counter = temp;
    return temp;
}

extern "C" void acerta_relogio(void)
{
    u8 temp = 0;
    u8 m[6];
    temp = set_field("Hora:", temp, 23, true, HOUR, m);
    temp = set_field("Min.:", temp, 59, false, MIN, m);
    set_field("Seg.:", temp, 59, false, SEC, m);
}
