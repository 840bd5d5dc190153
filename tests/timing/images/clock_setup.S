@ Start-up of an LPC2148 as user code usually does it: the memory
@ accelerator fully on with a flash read time of 3 clocks, PCLK = CCLK, and
@ the PLL at M = 5, P = 2 (60 MHz from a 12 MHz crystal, the CCO at 240 MHz),
@ fed, waited for and connected. Then P0.31 toggles twice through the legacy
@ GPIO registers and twice through the fast ones, by stores one after
@ another. Built with WITHOUT_FEED the feed sequence is left out: the PLL
@ never takes its settings, so the wait for the lock gives up and CCLK stays
@ at the crystal's.
    .arm
    .equ SCB,      0xE01FC000
    .equ MAMCR,    0x000
    .equ MAMTIM,   0x004
    .equ PLLCON,   0x080
    .equ PLLCFG,   0x084
    .equ PLLSTAT,  0x088
    .equ PLLFEED,  0x08C
    .equ VPBDIV,   0x100
    .equ SCS,      0x1A0
    .equ PLOCK,    0x400
    .equ GPIO,     0xE0028000
    .equ FIO,      0x3FFFC000
    .equ P0_31,    0x80000000

    .section .vectors, "ax"
    .global _start
_start:
    b       reset           @ 0x00 reset
    b       .               @ 0x04 undefined instruction
    b       .               @ 0x08 software interrupt
    b       .               @ 0x0C prefetch abort
    b       .               @ 0x10 data abort
    b       .               @ 0x14 reserved: programming puts the vector checksum here
    b       .               @ 0x18 IRQ
    b       .               @ 0x1C FIQ
reset:
    ldr     r0, =SCB
    mov     r1, #0
    str     r1, [r0, #MAMCR]        @ the MAM off while its timing changes
    mov     r1, #3
    str     r1, [r0, #MAMTIM]
    mov     r1, #2
    str     r1, [r0, #MAMCR]        @ fully on
    mov     r1, #1
    str     r1, [r0, #VPBDIV]       @ PCLK = CCLK
    mov     r1, #0x24               @ MSEL 4 (M = 5), PSEL 1 (P = 2)
    str     r1, [r0, #PLLCFG]
    mov     r1, #1
    str     r1, [r0, #PLLCON]       @ PLLE
    bl      feed
    mov     r2, #1000               @ polls at most, some 1 ms
lock:
    ldr     r3, [r0, #PLLSTAT]
    tst     r3, #PLOCK
    bne     locked
    subs    r2, r2, #1
    bne     lock
locked:
    mov     r1, #3
    str     r1, [r0, #PLLCON]       @ PLLE and PLLC
    bl      feed
    ldr     r4, =GPIO
    ldr     r5, =P0_31
    str     r5, [r4, #0x08]         @ IO0DIR: P0.31 an output, still low
    .balign 16
    .global legacy_toggles
legacy_toggles:
    str     r5, [r4, #0x04]         @ IO0SET: rises
    str     r5, [r4, #0x0C]         @ IO0CLR: falls
    str     r5, [r4, #0x04]
    str     r5, [r4, #0x0C]
    mov     r1, #1
    str     r1, [r0, #SCS]          @ GPIO0M: port 0 to the fast block
    ldr     r6, =FIO
    str     r5, [r6, #0x00]         @ FIO0DIR
    .global fast_toggles
fast_toggles:
    str     r5, [r6, #0x18]         @ FIO0SET: rises
    str     r5, [r6, #0x1C]         @ FIO0CLR: falls
    str     r5, [r6, #0x18]
    str     r5, [r6, #0x1C]
done:
    b       done

feed:
#ifndef WITHOUT_FEED
    mov     r1, #0xAA
    mov     r2, #0x55
    str     r1, [r0, #PLLFEED]
    str     r2, [r0, #PLLFEED]
#endif
    bx      lr
    .ltorg
