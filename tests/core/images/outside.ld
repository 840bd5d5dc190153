/* Puts the code where the LPC2148 has no memory. */
ENTRY(_start)
SECTIONS
{
    .text 0x20000000 : { KEEP(*(.vectors)) *(.text*) }
    .data : { *(.data*) }
    .bss : { *(.bss*) }
}
