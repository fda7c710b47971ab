#!/usr/bin/env python3
"""The classifier's accuracy on short Japanese office texts, as kolvane-pack --check
--json names them.

  corpus.py [KOLVANE_PACK [PER_KIND]]      default build/kolvane-pack, 60 files per kind
  KEEP=1 corpus.py                         keeps the corpus (its folder is printed)
  SEED=7 corpus.py                         another corpus (the seed is 24 unless given)

Writes PER_KIND files for each of nine kinds (CP932, EUC-JP, UTF-8 with and without
a BOM, UTF-16LE and UTF-16BE with and without a BOM, ASCII) into a fresh temporary
folder: one-line names, short memos, CSV exports, notices and letters of up to 6 KB,
with CR LF or LF line ends and a last line ended or not, made from a fixed seed and
encoded by iconv. Then runs --check --json on the folder and prints, per kind, how
many were named right, and every mistake. A file is right when its encoding and its
BOM are the ones it was written with.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

SURNAMES = "山田 田中 佐藤 鈴木 高橋 伊藤 渡辺 中村 小林 加藤 吉田 松本 井上 木村 林 清水 斎藤 森 池田 橋本".split()
GIVEN = "太郎 花子 一郎 美咲 健太 裕子 大輔 直美 翔太 陽子 和也 恵子 誠 真理子 拓也".split()
KANA_NAMES = "やまだ たなか さとう すずき たかはし いとう わたなべ なかむら こばやし かとう".split()
COMPANIES = ["株式会社山田商事", "有限会社田中工務店", "東京物産株式会社", "合同会社みらい企画",
             "株式会社サンライズ", "大阪電機工業株式会社", "北海道食品株式会社"]
ITEMS = ["コピー用紙", "ボールペン", "封筒", "トナー", "クリアファイル", "ノート", "付箋", "電卓", "ホチキス"]
SENTENCES = [
    "拝啓　時下ますますご清栄のこととお慶び申し上げます。",
    "平素は格別のお引き立てを賜り、厚く御礼申し上げます。",
    "さて、このたび弊社では下記のとおり説明会を開催することとなりました。",
    "ご多忙のところ誠に恐縮ではございますが、ぜひご出席くださいますようお願い申し上げます。",
    "なお、ご不明な点がございましたら、担当までお問い合わせください。",
    "会議は午後二時から第三会議室で行います。",
    "資料は前日までに共有フォルダへ保存してください。",
    "来月の予定表を添付いたしますので、ご確認ください。",
    "本件につきましては、引き続き検討を進めてまいります。",
    "先日はお忙しい中、打ち合わせのお時間をいただきありがとうございました。",
    "見積書を送付いたしますので、ご査収のほどよろしくお願いいたします。",
    "納期は十二月二十日を予定しております。",
    "交通費の精算は月末までに経理部へ提出してください。",
    "社内の表示ソフトを更新しましたので、再起動をお願いします。",
    "今後ともよろしくお願い申し上げます。",
    "敬具",
]
ASCII_SENTENCES = [
    "Meeting at 14:00 in room 3.", "Please send the report by Friday.", "Total: 12,500 yen",
    "Item,Qty,Price", "Thank you for your order.", "See the attached file for details.",
    "Server restarted at 03:15 without errors.", "Next review: 2027-01-15",
]

KINDS = [
    # (label, iconv encoding, BOM bytes, expected encoding, expected bom)
    ("cp932", "CP932", b"", "cp932", False),
    ("euc-jp", "EUC-JP", b"", "euc-jp", False),
    ("utf-8", "UTF-8", b"", "utf-8", False),
    ("utf-8 BOM", "UTF-8", b"\xef\xbb\xbf", "utf-8", True),
    ("utf-16le", "UTF-16LE", b"", "utf-16le", False),
    ("utf-16le BOM", "UTF-16LE", b"\xff\xfe", "utf-16le", True),
    ("utf-16be", "UTF-16BE", b"", "utf-16be", False),
    ("utf-16be BOM", "UTF-16BE", b"\xfe\xff", "utf-16be", True),
    ("ascii", "ASCII", b"", "ascii", False),
]


def name(rng):
    if rng.random() < 0.3:
        return rng.choice(KANA_NAMES) + " " + rng.choice(KANA_NAMES)
    return rng.choice(SURNAMES) + ("　" if rng.random() < 0.5 else "") + rng.choice(GIVEN)


def japanese_lines(rng, shape):
    if shape == "name":
        return [rng.choice([name(rng), rng.choice(COMPANIES), rng.choice(COMPANIES) + "　" + name(rng)])]
    if shape == "memo":
        return [rng.choice(SENTENCES) for _ in range(rng.randint(1, 5))]
    if shape == "csv":
        rows = ["氏名,会社,品名,数量,金額"]
        for _ in range(rng.randint(3, 40)):
            rows.append(",".join([name(rng), rng.choice(COMPANIES), rng.choice(ITEMS),
                                  str(rng.randint(1, 50)), str(rng.randint(100, 99999))]))
        return rows
    # a letter or notice, up to about 6 KB in UTF-8
    lines, size = [rng.choice(COMPANIES), name(rng) + "　様", ""], 0
    target = rng.randint(300, 6000)
    while size < target:
        sentence = "".join(rng.choice(SENTENCES) for _ in range(rng.randint(1, 3)))
        lines.append(sentence)
        size += len(sentence.encode()) + 2
    return lines


def ascii_lines(rng, shape):
    count = {"name": 1, "memo": rng.randint(1, 5), "csv": rng.randint(3, 40)}.get(shape, rng.randint(10, 80))
    return [rng.choice(ASCII_SENTENCES) for _ in range(count)]


def make(folder, per_kind, rng):
    expected = {}
    shapes = ["name", "memo", "csv", "letter"]
    for k, (label, iconv, bom, encoding, has_bom) in enumerate(KINDS):
        for i in range(per_kind):
            shape = shapes[i % len(shapes)]
            lines = ascii_lines(rng, shape) if iconv == "ASCII" else japanese_lines(rng, shape)
            end = "\r\n" if rng.random() < 0.8 else "\n"
            text = end.join(lines)
            # Names are saved as they are typed; longer texts mostly end their last line.
            if shape != "name" and rng.random() < 0.7 or shape == "name" and rng.random() < 0.3:
                text += end
            data = subprocess.run(["iconv", "-f", "UTF-8", "-t", iconv], input=text.encode(),
                                  capture_output=True, check=True).stdout
            file_name = "k%d-%03d-%s.txt" % (k, i, shape)
            with open(os.path.join(folder, file_name), "wb") as out:
                out.write(bom + data)
            expected[file_name] = (label, encoding, has_bom, shape)
    return expected


def main():
    pack = sys.argv[1] if len(sys.argv) > 1 else "build/kolvane-pack"
    per_kind = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    folder = tempfile.mkdtemp(prefix="kolvane-corpus-")
    try:
        expected = make(folder, per_kind, random.Random(int(os.environ.get("SEED", "24"))))
        run = subprocess.run([pack, "--check", "--json", folder], capture_output=True)
        report = json.loads(run.stdout)
        totals, mistakes = {}, []
        for entry in report["files"]:
            label, encoding, has_bom, shape = expected[entry["name"]]
            right = entry["encoding"] == encoding and entry["bom"] == has_bom
            done, good = totals.get(label, (0, 0))
            totals[label] = (done + 1, good + (1 if right else 0))
            if not right:
                mistakes.append((entry["name"], label, shape, entry["bytes"],
                                 entry["encoding"] + (" BOM" if entry["bom"] else ""),
                                 ",".join(entry.get("ambiguous", []))))
        print("| written as | files | named right | share |")
        print("|---|---|---|---|")
        all_done = all_good = 0
        for label, *_ in KINDS:
            done, good = totals.get(label, (0, 0))
            all_done += done
            all_good += good
            print("| %s | %d | %d | %.1f %% |" % (label, done, good, 100.0 * good / max(done, 1)))
        print("| all | %d | %d | %.1f %% |" % (all_done, all_good, 100.0 * all_good / max(all_done, 1)))
        print()
        print("mistakes: %d" % len(mistakes))
        for m in mistakes:
            print("  %s (%s, %s, %d bytes): named %s%s" % (m[0], m[1], m[2], m[3], m[4],
                                                       " (ambiguous: %s)" % m[5] if m[5] else ""))
        print("exit status of --check: %d" % run.returncode)
    finally:
        if os.environ.get("KEEP"):
            print("corpus kept in " + folder)
        else:
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
