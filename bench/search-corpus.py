#!/usr/bin/env python3
"""Writes a folder of made-up extracts for bench/search: cadastral plans in
the registry's XML with Russian addresses, owners and boundary points, about
SIZE bytes each. Most files are UTF-8 with LF line ends; some have CR LF line
ends, some are one long line, some begin with a byte-order mark. Every file
names the registry's service near its start ("Федеральная служба ..."); the
files numbered in RARE also hold "проезд Лесопарковый" somewhere inside.

    search-corpus.py FOLDER COUNT SIZE RARE(comma-separated numbers)
"""
import os
import random
import sys

folder, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rare = {int(n) for n in sys.argv[4].split(",")} if len(sys.argv) > 4 else set()
random.seed(12345)

streets = ["Советская", "Ленина", "Гагарина", "Молодёжная", "Школьная", "Садовая", "Центральная",
           "Лесная", "Набережная", "Октябрьская", "Первомайская", "Мира", "Пушкина", "Юбилейная"]
cities = ["Новочебоксарск", "Чебоксары", "Казань", "Воронеж", "Ярославль", "Тверь", "Кострома"]
uses = ["Для индивидуального жилищного строительства", "Для ведения личного подсобного хозяйства",
        "Для садоводства", "Земли населённых пунктов", "Под объекты торговли", "Для эксплуатации гаража"]
owners = ["Иванов Иван Иванович", "Петрова Мария Сергеевна", "ООО «Стройинвест»",
          "Сидоров Пётр Алексеевич", "Администрация города", "Кузнецова Елена Викторовна"]


def parcel(block, number, with_rare):
    lines = [
        '<Parcel CadastralNumber="%s:%d" State="01" DateCreated="20%02d-%02d-%02d">'
        % (block, number, random.randint(0, 22), random.randint(1, 12), random.randint(1, 28)),
        '  <Area><Area>%d</Area><Unit>055</Unit><Inaccuracy>%d</Inaccuracy></Area>'
        % (random.randint(100, 5000), random.randint(1, 30)),
        '  <Location><Address>',
        '    <adrs:OKATO>%011d</adrs:OKATO>' % random.randint(0, 10**11 - 1),
        '    <adrs:City Name="%s" Type="г"/>' % random.choice(cities),
        '    <adrs:Street Name="%s" Type="ул"/>' % random.choice(streets),
        '    <adrs:Level1 Type="д" Value="%d"/>' % random.randint(1, 200),
        '    <adrs:Note>Чувашская Республика - Чувашия, г. %s, ул. %s, д. %d</adrs:Note>'
        % (random.choice(cities), random.choice(streets), random.randint(1, 99)),
        '  </Address></Location>',
        '  <Utilization ByDoc="%s"/>' % random.choice(uses),
        '  <Rights><Right><Owner>%s</Owner><Registration>Собственность, № 21-21/%03d-%02d/%03d/2012-%03d'
        '</Registration></Right></Rights>'
        % (random.choice(owners), random.randint(1, 999), random.randint(1, 99), random.randint(1, 999),
           random.randint(1, 999)),
        '  <EntitySpatial EntSys="ID0"><SpatialElement>',
    ]
    if with_rare:
        lines.insert(3, '    <adrs:Other>проезд Лесопарковый, участок %d</adrs:Other>' % number)
    for point in range(random.randint(4, 9)):
        lines.append('    <SpelementUnit TypeUnit="Точка" SuNmb="%d"><Ordinate X="%.2f" Y="%.2f" OrdNmb="%d"'
                     ' DeltaGeopoint="0.1"/></SpelementUnit>'
                     % (point + 1, 400000 + random.random() * 10000, 1200000 + random.random() * 10000,
                        point + 1))
    lines += ['  </SpatialElement></EntitySpatial>', '</Parcel>']
    return ['            ' + line for line in lines]


os.makedirs(folder, exist_ok=True)
for i in range(count):
    block = "21:%02d:%06d" % (random.randint(1, 30), random.randint(0, 999999))
    lines = [
        '<?xml version="1.0" encoding="UTF-8" ?>',
        '<?xml-stylesheet type="text/xsl" href="https://portal.rosreestr.ru/xsl/GKN/KPT/10/common.xsl"?>',
        '<KPT xmlns:adrs="urn://x-artefacts-rosreestr-ru/commons/complex-types/address-output/4.0.1"'
        ' xmlns="urn://x-artefacts-rosreestr-ru/outgoing/kpt/10.0.1">',
        '    <CertificationDoc><Organization>Федеральная служба государственной регистрации, кадастра и'
        ' картографии</Organization><Date>2017-07-05</Date><Number>%d</Number></CertificationDoc>' % (90000000 + i),
        '    <CadastralBlocks><CadastralBlock CadastralNumber="%s">' % block,
    ]
    written = sum(len(line.encode()) + 1 for line in lines)
    rare_at = random.randint(1, 40) if i in rare else -1
    number = 1
    while written < size:
        body = parcel(block, number, number == rare_at)
        lines += body
        written += sum(len(line.encode()) + 1 for line in body)
        number += 1
    lines += ['    </CadastralBlock></CadastralBlocks>', '</KPT>', '']
    kind = i % 20
    if kind < 3:
        text = "\r\n".join(lines)                               # written on Windows
    elif kind < 6:
        text = "".join(line.strip() for line in lines)          # no line breaks at all
    else:
        text = "\n".join(lines)
    data = text.encode()
    if kind in (7, 8):
        data = b"\xef\xbb\xbf" + data
    name = "kpt-%s-%05d.xml" % (block.replace(":", "_"), i)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
