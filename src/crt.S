/* Start-up of the LPC2148: exception vectors, mode stacks, the data in RAM,
 * and the call of main. */

    .equ ARM_MODE_USER,  0x10
    .equ ARM_MODE_FIQ,   0x11
    .equ ARM_MODE_IRQ,   0x12
    .equ ARM_MODE_SVC,   0x13
    .equ ARM_MODE_ABORT, 0x17
    .equ ARM_MODE_UNDEF, 0x1B
    .equ ARM_MODE_SYS,   0x1F
    .equ ARM_MODE_MASK,  0x1F
    .equ I_BIT,          0x80          /* IRQ disabled while set */
    .equ F_BIT,          0x40          /* FIQ disabled while set */

    .arm

/* Each slot loads the PC from the address word 32 bytes further on, so any
 * handler can sit anywhere in the address space. The boot loader's checksum
 * goes into the reserved word when the image is programmed. */
    .section .vectors, "ax"
    .global _vectors
_vectors:
    ldr pc, ResetAddr       /* 0x00 reset                  */
    ldr pc, UndefAddr       /* 0x04 undefined instruction  */
    ldr pc, SWIAddr         /* 0x08 software interrupt     */
    ldr pc, PAbortAddr      /* 0x0C prefetch abort         */
    ldr pc, DAbortAddr      /* 0x10 data abort             */
    ldr pc, ReservedAddr    /* 0x14 reserved               */
    ldr pc, IRQAddr         /* 0x18 IRQ                    */
    ldr pc, FIQAddr         /* 0x1C FIQ                    */

ResetAddr:      .word ResetHandler
UndefAddr:      .word UndefHandler
SWIAddr:        .word SWIHandler
PAbortAddr:     .word PAbortHandler
DAbortAddr:     .word DAbortHandler
ReservedAddr:   .word 0
IRQAddr:        .word IRQHandler
FIQAddr:        .word FIQHandler

    .section .startup, "ax"
    .global ResetHandler
ResetHandler:
    /* Each mode gets its stack; interrupts stay masked until the data is
     * ready. Supervisor comes last: main runs in it. */
    msr     CPSR_c, #ARM_MODE_UNDEF | I_BIT | F_BIT
    ldr     sp, =__stack_und_end
    msr     CPSR_c, #ARM_MODE_ABORT | I_BIT | F_BIT
    ldr     sp, =__stack_abt_end
    msr     CPSR_c, #ARM_MODE_FIQ | I_BIT | F_BIT
    ldr     sp, =__stack_fiq_end
    msr     CPSR_c, #ARM_MODE_IRQ | I_BIT | F_BIT
    ldr     sp, =__stack_irq_end
    msr     CPSR_c, #ARM_MODE_SVC | I_BIT | F_BIT
    ldr     sp, =__stack_svc_end

    /* Initial values of the initialised data, from flash behind the code. */
    ldr     r1, =etext
    ldr     r2, =_data
    ldr     r3, =_edata
1:  cmp     r2, r3
    ldrlo   r0, [r1], #4
    strlo   r0, [r2], #4
    blo     1b

    /* RAM does not power up clear: zero the zero-initialised data, a word
     * at a time (the linker rounds its end to a word). */
    ldr     r1, =__bss_start
    ldr     r2, =__bss_end
    mov     r0, #0
2:  cmp     r1, r2
    strne   r0, [r1], #4
    bne     2b

    mrs     r0, CPSR
    bic     r0, r0, #I_BIT | F_BIT
    msr     CPSR_c, r0

    mov     r0, #0                  /* argc */
    mov     r1, #0                  /* argv */
    ldr     lr, =ExitFunction
    b       main

    .global ExitFunction
ExitFunction:
    b       ExitFunction

/* Every other exception ends the firmware's work: the handler loops until
 * the next reset. A module may replace the weak ones. */
    .weak UndefHandler, PAbortHandler, DAbortHandler, IRQHandler, FIQHandler
UndefHandler:
    b       UndefHandler
SWIHandler:
    b       SWIHandler
PAbortHandler:
    b       PAbortHandler
DAbortHandler:
    b       DAbortHandler
IRQHandler:
    b       IRQHandler
FIQHandler:
    b       FIQHandler

    .ltorg
