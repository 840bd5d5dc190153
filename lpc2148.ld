/* Memory layout of the firmware image on the LPC2148.
 * Flash: vectors at 0, the code and constants, then the initial values of
 * the initialised data. RAM: initialised data, zeroed data, the mode stacks. */

FIQ_STACK_SIZE = 0x100;
IRQ_STACK_SIZE = 0x100;
ABT_STACK_SIZE = 0x100;
UND_STACK_SIZE = 0x100;
SVC_STACK_SIZE = 0x400;

MEMORY
{
    /* The top 12 KiB of the 512 KiB flash hold the on-chip boot loader. */
    FLASH (rx)  : ORIGIN = 0x00000000, LENGTH = 500K
    RAM   (rwx) : ORIGIN = 0x40000000, LENGTH = 32K
}

ENTRY(ResetHandler)

SECTIONS
{
    .text :
    {
        KEEP(*(.vectors))
        KEEP(*(.startup))
        *(.text .text.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
        *(.rodata .rodata.*)
        . = ALIGN(4);
    } > FLASH

    .ARM.exidx : { *(.ARM.exidx* .gnu.linkonce.armexidx.*) } > FLASH

    . = ALIGN(4);
    etext = .;

    .data : AT(etext)
    {
        _data = .;
        *(.data .data.*)
        . = ALIGN(4);
        _edata = .;
    } > RAM

    .bss (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > RAM

    /* The mode stacks lie end to end from a fixed address, each full
     * descending from its end. They are reserved, neither loaded nor zeroed. */
    .stack 0x40000100 (NOLOAD) :
    {
        . += FIQ_STACK_SIZE;  __stack_fiq_end = .;
        . += IRQ_STACK_SIZE;  __stack_irq_end = .;
        . += ABT_STACK_SIZE;  __stack_abt_end = .;
        . += UND_STACK_SIZE;  __stack_und_end = .;
        . += SVC_STACK_SIZE;  __stack_svc_end = .;
    } > RAM

    ASSERT(__bss_end <= ADDR(.stack), "the data in RAM overlaps the mode stacks")

    /DISCARD/ : { *(.init) *(.fini) *(.init_array*) *(.fini_array*) *(.ctors) *(.dtors) }
}
