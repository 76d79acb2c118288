#!/usr/bin/env python3
"""Writes the demo client HARBOUR (Harbour Lane Trading Ltd, 3-digit codes, year
ended 31 March 2025) byte by byte from the client file layouts, independently of the
program's own writers. Run it from this folder; the files it writes are kept in the
repository. It writes the year without formats: the formats are then written and listed
from demo/ in this order, which gives the shipped files byte for byte:
  G=../build/demo/formatgen/tavora_formatgen
  $G formatgen/HARBOUR.fmt clients/HARBOUR 310325 HARBOUR
  $G formatgen/FRS102.fmt clients/HARBOUR 310325 HARBOUR
  $G formatgen/ABBR.fmt clients/HARBOUR 310325 HARBOUR
  $G formatgen/HARBOUR.fmt clients/HARBOUR 310325 HARBOUR

The codes follow the demo base settings' account ranges: profit and loss 1-299,
balance sheet 300-499 (the last code that feeds a schedule's control records),
non-accounting figures 500-999, rounding 996 and 997, suspense 998. The codes the settings
propose as schedules' control codes (VAT 410, debtors 340, bank 360, petty cash 365,
creditors 400) carry no lock type: a new schedule takes a control code only when it is
unlocked.

The profit and loss codes carry into themselves: the year-end brings only balance-sheet
figures forward and refuses a profit and loss code carried anywhere else. The year's
result reaches the balance sheet through two calculation lines, a transfer out of the
profit and loss account (299) and the profit for the year in the reserves (491, carried
into the reserve 490), so that the balance-sheet codes balance on their own as the
year-end requires."""
import math
import os
import struct

CRLF = b"\r\n"
REF = "HARBOUR"
YEAR = "310325"   # year-end 31 March 2025
PREFIX = "2503"   # yymm


def lines(*items):
    return b"".join(i + CRLF for i in items)


def num(v):
    """A number as the text files write it: a blank before a value that is not
    negative, no 0 before the point, one blank after."""
    if float(v).is_integer():
        text = "%d" % v
    else:
        text = ("%.2f" % v).rstrip("0")
        text = text.replace("0.", ".", 1) if text.startswith(("0.", "-0.")) else text
    return ((" " if v >= 0 else "") + text + " ").encode()


def fixed(text, n):
    b = text.encode("cp1252")
    assert len(b) <= n, text
    return b + b" " * (n - len(b))


def write(name, data):
    os.makedirs(REF, exist_ok=True)
    with open(os.path.join(REF, name), "wb") as f:
        f.write(data)


# ---- Code list: 999 records of 45-character name, carry-forward code, lock letter --
RESERVE = 490
codes = {
    1: ("Sales", 0, " "),
    5: ("Bank interest received", 0, " "),
    50: ("Purchases", 0, " "),
    60: ("Opening stock", 0, " "),
    61: ("Closing stock", 0, " "),
    100: ("Wages and salaries", 0, " "),
    105: ("Employer's national insurance", 0, " "),
    110: ("Rent and rates", 0, " "),
    115: ("Light and heat", 0, " "),
    120: ("Telephone and internet", 0, " "),
    125: ("Motor expenses", 0, " "),
    130: ("Repairs and maintenance", 0, " "),
    135: ("Accountancy fees", 0, " "),
    140: ("Bank charges and interest", 0, " "),
    145: ("Insurance", 0, " "),
    150: ("Depreciation", 0, " "),
    155: ("Sundry expenses", 0, " "),
    200: ("Corporation tax charge", 0, "C"),
    299: ("Profit transferred to reserves", 0, "C"),
    300: ("Equipment - cost", 300, " "),
    301: ("Equipment - depreciation", 301, " "),
    330: ("Stock", 330, " "),
    340: ("Trade debtors", 340, " "),
    345: ("Prepayments", 345, " "),
    360: ("Bank current account", 360, " "),
    365: ("Petty cash", 365, " "),
    400: ("Trade creditors", 400, " "),
    410: ("VAT", 410, " "),
    420: ("PAYE and national insurance", 420, " "),
    430: ("Accruals", 430, " "),
    440: ("Corporation tax - prior year", 440, " "),
    441: ("Corporation tax - this year", 440, "C"),
    450: ("Directors' loan account", 450, " "),
    480: ("Share capital", 480, " "),
    490: ("Profit and loss reserve", 490, " "),
    491: ("Profit for the financial year", RESERVE, "C"),
    500: ("Average number of employees", 0, "M"),
    996: ("Rounding - profit and loss", 996, "C"),
    997: ("Rounding - balance sheet", 997, "C"),
    998: ("Suspense", 0, " "),
}
clist = b""
for code in range(1, 1000):
    name, cf, lock = codes.get(code, ("", 0, " "))
    clist += fixed(name, 45) + struct.pack("<h", cf) + lock.encode()
write("CLIST", clist)

# ---- The year's schedules -------------------------------------------------------
SIGN = {2: -1, 4: -1, 5: -1, 6: -1, 10: -1}
VAT, DEBTORS, BANK, CASH, CREDITORS = 410, 340, 360, 365, 400


def entry(date, code, amount, vat, narrative):
    return struct.pack("<fhdd", float(date), code, amount, vat) + fixed(narrative, 34)


def vat_of(net):
    return round(net * 0.2, 2)


schedules = []   # (letter, number, name, period, entries, ledger lines)
tb = {}          # the trial balance the program should compute, for the check below


def post(code, amount):
    tb[code] = round(tb.get(code, 0) + amount, 2)


def unposted(letter, number, name, vat_code, total_code, items, last_controlled=499):
    """items: (yymmdd, code, gross, vat, narrative). The control records carry the
    schedule's own sums, as the program keeps them."""
    sign = SIGN.get(ord(letter) - 64, 1)
    # Summed entry by entry in file order, as the program rebuilds them.
    vat_total, gross_total = 0.0, 0.0
    for i in items:
        if i[1] <= last_controlled:
            vat_total += i[3]
            gross_total -= i[2]
    records = [entry(len(items) + 2, vat_code, vat_total, 0, name),
               entry(len(items) + 2, total_code, gross_total, 0, "")]
    for date, code, gross, vat, text in items:
        records.append(entry(date, code, gross, vat, text))
        post(code, sign * (gross - vat))
    post(vat_code, sign * vat_total)
    post(total_code, sign * gross_total)
    schedules.append((letter, number, name, 0, records, []))


def months():
    for m in range(4, 13):
        yield 2400 + m
    for m in range(1, 4):
        yield 2500 + m


# Opening balances, brought forward at 1 April 2024.
opening = [(300, 12000), (301, -3600), (330, 8400), (340, 6200), (360, 15350), (365, 150),
           (400, -4300), (410, -2100), (440, -3800), (480, -100), (490, -28200)]
unposted("A", 1, "Balances b/f 1.4.24", 0, 0,
         [(240401, c, a, 0, "Brought forward") for c, a in opening])

# Monthly sales invoices, VAT at 20 %.
sales_net = [17750, 17310, 18880, 20400, 19720, 18630, 20060, 21500, 23680, 17000, 18060, 21240]
unposted("D", 1, "Sales invoices", VAT, DEBTORS,
         [(ym * 100 + 28, 1, round(n * 1.2, 2), vat_of(n), "Invoices %02d/%02d" % (ym % 100, ym // 100))
          for ym, n in zip(months(), sales_net)])

# Receipts from customers, one a month, and the bank's interest.
receipts = [21000, 21300, 20772, 22656, 24480, 23664, 22356, 24072, 25800, 28416, 20400, 21672]
unposted("E", 1, "Bank receipts", VAT, BANK,
         [(ym * 100 + 15, DEBTORS, r, 0, "Customer receipts") for ym, r in zip(months(), receipts)]
         + [(250331, 5, 42.18, 0, "Deposit interest")])

# An empty cash-sales schedule: shown, but holding nothing yet.
schedules.append(("F", 1, "Cash sales", 0, [], []))

# Monthly purchase invoices for stock.
purchases_net = [8400, 8150, 9020, 9870, 9400, 8860, 9610, 10350, 11420, 7980, 8610, 10150]
unposted("G", 1, "Purchase invoices", VAT, CREDITORS,
         [(ym * 100 + 20, 50, round(n * 1.2, 2), vat_of(n), "Stock purchases %02d/%02d" % (ym % 100, ym // 100))
          for ym, n in zip(months(), purchases_net)])

# Bank payments: suppliers, rent, wages and PAYE, overheads, taxes and the directors.
payments = []
for ym, paid in zip(months(), [9600, 10080, 9780, 10824, 11844, 11280, 10632, 11532, 12420, 13704, 9576, 10332]):
    payments.append((ym * 100 + 25, CREDITORS, paid, 0, "Suppliers"))
for ym in months():
    payments.append((ym * 100 + 1, 110, 1250, 0, "Rent"))
    payments.append((ym * 100 + 28, 100, 4180, 0, "Net wages"))
    payments.append((ym * 100 + 19, 420, 1545.6, 0, "PAYE and NI"))
    payments.append((ym * 100 + 10, 115, round(310 * 1.05, 2), round(310 * 0.05, 2), "Electricity"))
    payments.append((ym * 100 + 12, 120, round(85 * 1.2, 2), vat_of(85), "Telephone and broadband"))
    payments.append((ym * 100 + 28, 140, 18.5, 0, "Bank charges"))
for ymd, vat_paid in ((240607, 2100), (240907, 5264.8), (241207, 5617.6), (250307, 5906.4)):
    payments.append((ymd, VAT, vat_paid, 0, "VAT return"))
payments += [
    (240415, 145, 1380, 0, "Insurance renewal"),
    (240510, 125, 1440, 240, "Van service and tyres"),
    (240822, 130, 816, 136, "Shop fitting repairs"),
    (241101, 135, 1800, 300, "Accountancy 2024"),
    (241231, 440, 3800, 0, "Corporation tax 2024"),
    (250120, 125, 960, 160, "Van repairs"),
    (240605, CASH, 150, 0, "Petty cash top-up"),
    (241205, CASH, 150, 0, "Petty cash top-up"),
    (240930, 450, 6000, 0, "Director's drawings"),
    (250331, 450, 6000, 0, "Director's drawings"),
]
payments.sort(key=lambda p: p[0])
unposted("H", 1, "Bank payments", VAT, BANK, payments)

# Petty cash spent.
unposted("I", 1, "Petty cash", VAT, CASH, [
    (240418, 155, 36.00, 6.00, "Stationery"),
    (240702, 155, 24.60, 0, "Postage"),
    (240915, 130, 58.80, 9.80, "Light bulbs and fittings"),
    (241120, 155, 42.00, 7.00, "Cleaning materials"),
    (250214, 155, 27.35, 0, "Postage"),
])

# Year-end journals (no control codes): stock, depreciation, accruals, prepayments
# and the employer's share of the payroll.
journal = [
    (250331, 60, 8400, 0, "Opening stock"), (250331, 330, -8400, 0, "Opening stock"),
    (250331, 330, 9650, 0, "Closing stock"), (250331, 61, -9650, 0, "Closing stock"),
    (250331, 150, 2100, 0, "Depreciation 25% reducing"), (250331, 301, -2100, 0, "Depreciation"),
    (250331, 135, 1500, 0, "Accountancy accrual"), (250331, 430, -1500, 0, "Accountancy accrual"),
    (250331, 345, 1380, 0, "Insurance prepaid"), (250331, 145, -1380, 0, "Insurance prepaid"),
    (250331, 105, 4867.2, 0, "Employer's NI for the year"), (250331, 100, 13680, 0, "PAYE and employee NI"),
    (250331, 420, -18547.2, 0, "Payroll taxes for the year"),
]
unposted("L", 1, "Year-end journals", 0, 0, journal)

# A journal already posted to the Summary Ledger: interest on the director's loan.
ledger = [(140, 35.0), (450, -35.0)]
for code, amount in ledger:
    post(code, amount)
schedules.append(("L", 2, "Loan interest", 0, [], ledger))
# Posting a schedule leaves its entries in a file of their own, which the nominal
# ledger's full listing reads behind the Summary Ledger lines.
LOAN_INTEREST = [entry(4, 0, 0.0, 0, "Loan interest"), entry(4, 0, 0.0, 0, "")] + \
    [entry(250331, code, amount, 0, "Director's loan interest") for code, amount in ledger]
write(PREFIX + "L02", b"".join(LOAN_INTEREST))

# A non-accounting figure.
unposted("N", 1, "Employees", 0, 0, [(250331, 500, 4, 0, "Average number of employees")])

# Calculation lines: corporation tax at 19 % of the profit, and its creditor; then the
# profit after tax out of the profit and loss account and into the reserves.
# Then the rounding codes, which name the codes that take the rounding differences of
# whole-pound accounts: those of the profit and loss account go to sundry expenses, those
# of the balance sheet to accruals, so that both statements add up once rounded. As
# calculation lines they name them in every trial-balance column: the year's, a period's
# (which counts only that period's schedules) and a management session's.
ROUNDING = [(996, 155), (997, 430)]
calcs = [(200, "C1:199*-.19"), (441, "C200*-1"), (299, "C1:298*-1"), (491, "C299*-1")] + \
    [(code, "%d" % to) for code, to in ROUNDING]
profit = -sum(v for c, v in tb.items() if 1 <= c <= 199)
tax = round(profit * 0.19, 2)
post(200, tax)
post(441, -tax)
transfer = round(-sum(v for c, v in tb.items() if 1 <= c <= 298), 2)
post(299, transfer)
post(491, -transfer)
for code, to in ROUNDING:
    post(code, to)
results = [tax, -tax, transfer, -transfer] + [to for code, to in ROUNDING]

# ---- The main year file -----------------------------------------------------------
main = struct.pack("<h", len(calcs))
for (code, formula), result in zip(calcs, results):
    main += struct.pack("<h", code) + fixed(formula, 31) + struct.pack("<d", result)
main += struct.pack("<h", 0)                 # no formats: demo/formatgen lists the accounts format
main += struct.pack("<hhh", 0, 0, 0)         # last format, reserved, trailer flag
records = b"".join(r for s in schedules for r in s[4])
main += struct.pack("<h", sum(len(s[4]) for s in schedules)) + records
main += struct.pack("<h", 8)                 # current schedule type: Bank Payments
main += struct.pack("<14h", *([0] * 14))
main += struct.pack("<h", len(schedules))
for letter, number, name, period, recs, led in schedules:
    main += letter.encode() + struct.pack("<h", number) + fixed(name, 22) + struct.pack("<h", period) \
        + b" " + struct.pack("<hh", len(recs), len(led))
all_ledger = [l for s in schedules for l in s[5]]
main += struct.pack("<h", len(all_ledger)) + b"".join(struct.pack("<hd", c, a) for c, a in all_ledger)
write(YEAR, main)

# Every schedule that holds entries has been output to its own file, as the schedule
# editor's Output writes it: the schedule's records as they stand, the first holding
# their number and the schedule's name. None is marked altered, so each may be posted,
# and the nominal ledger then reads the posted schedule's entries from its file.
for letter, number, name, period, recs, led in schedules:
    if recs:
        write(PREFIX + letter + "%02d" % number, b"".join(recs))

# ---- Control file, Database, prior-year comparatives, client settings -------------
write("L1CTL", lines(b"Harbour Lane Trading Ltd", b" 1 ", b" 1 ", YEAR.encode(), b" 0 "))
# Entries 2 to 7 hold the years and dates of the accounts period, which the layouts
# quote and the year-end rolls into the next year's Database: the previous and the
# current year, the period's first and last day, the previous period's last day and the
# word for the period. The company's own details follow; the number stands in entry 11,
# where the Companies House filer looks for it.
write("250331D", lines(
    b" 1 ", b"Company name", b" 1 ", b" 1 ", b"Harbour Lane Trading Ltd",
    b" 2 ", b"Previous year", b" 2 ", b" 2 ", b"2024",
    b" 3 ", b"Current year", b" 3 ", b" 3 ", b"2025",
    b" 4 ", b"Period start", b" 4 ", b" 4 ", b"1 April 2024",
    b" 5 ", b"Period end", b" 5 ", b" 5 ", b"31 March 2025",
    b" 6 ", b"Previous period end", b" 6 ", b" 6 ", b"31 March 2024",
    b" 7 ", b"Year or period", b" 7 ", b" 7 ", b"year",
    b" 8 ", b"Directors", b" 8 ", b" 8 ", b"J Patel\x01S Morgan",
    b" 9 ", b"Registered office", b" 9 ", b" 9 ", b"12 Harbour Lane\x01Falmouth\x01TR11 3AB",
    b" 10 ", b"Principal activity", b" 10 ", b" 10 ", b"Retail of marine and outdoor equipment",
    b" 11 ", b"Company number", b" 11 ", b" 11 ", b"09876543",
    # The date the directors approved and signed the accounts: the accounts show it and
    # the Companies House filer hands it on. A fact of the year's accounts, not rolled.
    b" 16 ", b"Date accounts signed", b" 16 ", b" 16 ", b"15 December 2025"))
prior = [(1, -171250), (5, -31.4), (50, 101200), (60, 7900), (61, -8400), (100, 66100), (105, 4550),
         (110, 15000), (115, 3790), (120, 1190), (125, 2980), (130, 1420), (135, 1650), (140, 249),
         (145, 1310), (150, 2800), (155, 612.4), (200, 3800),
         (300, 12000), (301, -3600), (330, 8400), (340, 6200), (360, 15350), (365, 150),
         (400, -4300), (410, -2100), (440, -3800), (480, -100), (490, -63070),
         (500, 3), (996, 155), (997, 430)]
assert abs(sum(a for c, a in prior if c <= 499)) < 0.005, sum(a for c, a in prior if c <= 499)
write(PREFIX + "TBCS", lines(num(len(prior)).rstrip(b" ") + b" ",
                             *[b"%3d" % c + num(a) for c, a in prior]))
write("InfoTmp.TVR", lines(b" 6 ", b" 4 ",
                           *[b" %d " % v for v in (1, 1, 12, 1, 0, 1, 12, 1, 0, 1, 12, 1,
                                                   0, 1, 12, 1, 0, 1, 12, 1, 0, 1, 12, 1)],
                           b"office@harbourlane.example", b"Dear Jay", b" 1 ", b"GBP", b"uk-gaap", b"\xa3",
                           b" 13 ", *([b" 0 "] * 13), b""))

# ---- Check: the year balances (codes 1 to 499 and the no-account row 0), and so do
# the balance-sheet codes alone, as the year-end requires -----------------------------
balance = round(sum(v for c, v in tb.items() if c <= 499), 2)
assert balance == 0, balance
assert round(sum(v for c, v in tb.items() if 300 <= c <= 499), 2) == 0
assert all(cf == 0 or c >= 300 for c, (_, cf, _) in codes.items())

# ---- The year's trial-balance summary, as File > Save writes it: every code whose
# figure rounds to a penny or more, with the figure cut to pence as floor(x * 100 + 0.1)
# / 100. The year-end reads it as the next year's comparative column, so the demo rolls
# with its comparatives whether or not it was saved first. --------------------------
summary = [(c, math.floor(tb[c] * 100 + 0.1) / 100) for c in sorted(tb) if 1 <= c <= 999 and round(tb[c], 2) != 0]
write(PREFIX + "TBAS", lines(num(len(summary)).rstrip(b" ") + b" ", *[b"%3d" % c + num(a) for c, a in summary]))

if __name__ == "__main__":
    print("profit before tax %.2f, corporation tax %.2f" % (profit, tax))
    for code in sorted(tb):
        print("%3d %12.2f  %s" % (code, tb[code], codes.get(code, ("?",))[0]))
