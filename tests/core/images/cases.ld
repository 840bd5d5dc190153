/* The CPU's test programs: code in flash above the vectors, which the test
   fixture fills itself, and code that runs from RAM where it is loaded. */
MEMORY
{
    flash (rx) : ORIGIN = 0x00001000, LENGTH = 256K
    ram (rwx)  : ORIGIN = 0x40000000, LENGTH = 32K
}
SECTIONS
{
    .text : { *(.text*) } > flash
    .ramcode : { *(.ramcode*) } > ram
    .data : { *(.data*) } > ram
}
