@ A minimal linked ARM image for the ELF loader's tests: code in flash,
@ initialised data placed in flash and used in RAM, and zero-fill data.
    .arm
    .section .vectors, "ax"
    .global _start
_start:
    b       _start

    .text
    .global add3
    .type   add3, %function
add3:
    add     r0, r0, r1
    add     r0, r0, r2
    bx      lr
    .size   add3, . - add3

    .data
    .global counter
    .type   counter, %object
counter:
    .word   0x12345678
    .size   counter, 4

    .bss
    .global buffer
buffer:
    .space  16
