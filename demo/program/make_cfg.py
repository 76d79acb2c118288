# Writes the demo installation's base settings file CFG.TVR (edition QA, 3-digit codes),
# line by line as the file is laid out. Line 1, the client data path, is a placeholder
# that scripts/run replaces with the demo client data path.
def n(v):
    return (b' ' if v >= 0 else b'') + str(v).encode()

ranges = b''.join(b'%4d' % v for v in [0, 299, 499, 799, 999, 998, 996, 997, 1])
stamps = b'Stamps ' + b'YY' + b' ' * 36 + ranges
specials = [1, 0, 0, 0, 0, 0, 5000, 4] + [0] * 20
VAT, DEBTORS, BANK, CASH, CREDITORS = 410, 340, 360, 365, 400
# VAT and total control codes of schedule types 1 to 14 for 3-digit codes.
pairs3 = [(0, 0), (0, 0), (0, 0), (VAT, DEBTORS), (VAT, BANK), (VAT, CASH), (VAT, CREDITORS),
          (VAT, BANK), (VAT, CASH), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0)]
pairs4 = [(a * 10, b * 10) for a, b in pairs3]
lines = [b'CLIENT-DATA-PATH', b'C:', b'\xa3', n(3), n(2000), n(500), n(0)]
lines += [n(v) for v in [1, 1000, 1000, 1, 1000, 1000, 0, 1000, 1000, 0, 1000, 1000]]
lines += [n(3), b'QA', stamps] + [b''] * 7
lines += [n(v) for v in specials]
for a, b in pairs3 + pairs4:
    lines += [n(a), n(b)]
lines += [n(1)]
open('CFG.TVR', 'wb').write(b''.join(l + b'\r\n' for l in lines))
