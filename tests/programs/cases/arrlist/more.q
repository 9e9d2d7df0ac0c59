gadget:spin
  Return 1
