@ Code in RAM that the program rewrites between two runs of it.
    .syntax unified
    .arm
    .section .ramcode, "awx"
ram_loop:
    subs    r5, r5, #1
    bne     ram_loop
    bx      lr

ram_store:
    str     r2, [r1]
    bx      lr

@ RAM is out of a BL's reach from flash.
    .macro call_ram target
    ldr     r6, =\target
    mov     lr, pc
    bx      r6
    .endm

    .text
@ Runs the RAM loop as loaded (r5 from 1000 down to 0), stores r0 over its
@ first instruction and runs it again with r4 = r1 and r5 = r2.
    .global rewrite_loop
rewrite_loop:
    mov     r7, r0
    ldr     r5, =1000
    call_ram ram_loop
    ldr     r3, =ram_loop
    str     r7, [r3]
    mov     r4, r1
    mov     r5, r2
    call_ram ram_loop
    .global rewrite_loop_done
rewrite_loop_done:
    b       rewrite_loop_done

@ Runs the RAM store of r2 through r1, stores r0 over it, runs it again.
    .global rewrite_store
rewrite_store:
    mov     r7, r0
    call_ram ram_store
    ldr     r3, =ram_store
    str     r7, [r3]
    call_ram ram_store
    .global rewrite_store_done
rewrite_store_done:
    b       rewrite_store_done
    .ltorg
