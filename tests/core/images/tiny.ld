/* Flash and RAM of the LPC2148; .data is stored in flash and runs in RAM. */
MEMORY
{
    flash (rx) : ORIGIN = 0x00000000, LENGTH = 512K
    ram (rwx)  : ORIGIN = 0x40000000, LENGTH = 32K
}
ENTRY(_start)
SECTIONS
{
    .text : { KEEP(*(.vectors)) *(.text*) } > flash
    .data : { *(.data*) } > ram AT > flash
    .bss (NOLOAD) : { *(.bss*) } > ram
}
