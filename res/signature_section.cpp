// The Linux edition's code signature: a fixed-size ELF section that tools/sign_build.py fills in
// place with the signer's Ed25519 public key and a signature over the rest of the file. A build
// nobody signed keeps the key and signature zero.
__attribute__((section(".vorlund_signature"), used, aligned(16))) const unsigned char
    kVorlundSignature[112] = {'v', 'o', 'r', 'l', 'u', 'n', 'd', '-', 'e', 'd', '2', '5', '5', '1', '9'};
