@ Thumb code entered from ARM code by BX, as the ARM7TDMI-S runs it.
    .syntax unified
    .arm
    .text

@ A Thumb branch to itself: one two-byte instruction, over and over.
    .global thumb_spin
thumb_spin:
    adr     r0, 1f + 1
    bx      r0
    .thumb
1:  b       1b

@ Counts r1 up to 1000 in a Thumb loop that also adds to r3, then spins.
    .arm
    .global thumb_count
thumb_count:
    adr     r0, 1f + 1
    bx      r0
    .thumb
1:  movs    r1, #0
    movs    r3, #0
    ldr     r4, =1000
2:  adds    r1, r1, #1
    adds    r3, r3, #3
    cmp     r1, r4
    bne     2b
    .global thumb_count_done
thumb_count_done:
    b       thumb_count_done
    .ltorg

@ Thumb stores of r2 and a load through r1, the word and halfword forms,
@ and a push; r7 counts the instructions passed.
    .arm
    .global thumb_transfers
thumb_transfers:
    adr     r0, 1f + 1
    bx      r0
    .thumb
    .global thumb_transfers_store
1:  adds    r7, r7, #1
thumb_transfers_store:
    str     r2, [r1, #4]
    adds    r7, r7, #1
    .global thumb_transfers_halfword
thumb_transfers_halfword:
    strh    r2, [r1, #8]
    adds    r7, r7, #1
    .global thumb_transfers_load
thumb_transfers_load:
    ldr     r5, [r1, #4]
    adds    r7, r7, #1
    .global thumb_transfers_push
thumb_transfers_push:
    push    {r2, r5}
    adds    r7, r7, #1
2:  b       2b

@ An SWI and an undefined instruction in Thumb state.
    .arm
    .global thumb_traps_swi
thumb_traps_swi:
    adr     r0, 1f + 1
    bx      r0
    .thumb
    .global thumb_swi
1:
thumb_swi:
    svc     #0x12
    b       .

    .arm
    .global thumb_traps_undefined
thumb_traps_undefined:
    adr     r0, 1f + 1
    bx      r0
    .thumb
    .global thumb_undefined
1:
thumb_undefined:
    .short  0xDE00
    b       .
